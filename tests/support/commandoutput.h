// What a shell command writes to its standard output (for the tests that read
// a printed PDF back with the system's tools); empty when it cannot be run.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace orvtest {

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The words of a PDF with their boxes (points, y down from the page's top)
// and their page's size, as `pdftotext -bbox` reads them; texts UTF-8.
struct TPdfWord {
  int Page = 0;
  double PageWidth = 0, PageHeight = 0;
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  std::string Text;
};

inline std::vector<TPdfWord> PdfWords(const std::string& pdf) {
  const std::string out = CommandOutput("pdftotext -bbox '" + pdf + "' -");
  std::vector<TPdfWord> words;
  int page = 0;
  double width = 0, height = 0;
  auto number = [&](size_t from, const char* name) {
    const size_t at = out.find(name, from);
    return at == std::string::npos ? 0.0 : std::atof(out.c_str() + at + std::char_traits<char>::length(name));
  };
  for (size_t at = 0; (at = out.find('<', at)) != std::string::npos; ++at) {
    if (out.compare(at, 6, "<page ") == 0) {
      ++page;
      width = number(at, "width=\"");
      height = number(at, "height=\"");
    } else if (out.compare(at, 6, "<word ") == 0) {
      TPdfWord w;
      w.Page = page;
      w.PageWidth = width;
      w.PageHeight = height;
      w.XMin = number(at, "xMin=\"");
      w.YMin = number(at, "yMin=\"");
      w.XMax = number(at, "xMax=\"");
      w.YMax = number(at, "yMax=\"");
      const size_t text = out.find('>', at) + 1, end = out.find("</word>", text);
      w.Text = out.substr(text, end - text);
      words.push_back(w);
    }
  }
  return words;
}

}  // namespace orvtest
