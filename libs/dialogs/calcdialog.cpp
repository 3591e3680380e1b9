#include <cstdio>

#include "ovdialogs.h"

namespace {
enum { IdStep = 4101, IdProgress = 4102, IdStop = 5001 };
}

TCalcDialog::TCalcDialog(TWindow* parent, int& stopFlag, TResId resId, TModule* module)
    : TDialog(parent, resId, module), stop_(stopFlag) {
  text_ = new TStatic(this, IdStep, 256);
  progress_ = new TStatic(this, IdProgress, 64);
  new TButton(this, IdStop);
  Command(IdStop, [this] { Stop(); });
  // Closing the window while the computation runs means the same as "Стоп";
  // the window belongs to the computation, which deletes it when it ends.
  Command(IDCANCEL, [this] { Stop(); });
}

TCalcDialog::~TCalcDialog() = default;

void TCalcDialog::Stop() { stop_ = 1; }

void TCalcDialog::SetupWindow() {
  TDialog::SetupWindow();
  text_->SetText(stepText_.c_str());
  progress_->SetText(progressText_.c_str());
}

void TCalcDialog::SetText(const char* text) {
  stepText_ = text ? text : "";
  text_->SetText(stepText_.c_str());
}

void TCalcDialog::SetRect(int done, int total) {
  if (total <= 0) return ResetRect();
  if (done < 0) done = 0;
  if (done > total) done = total;
  int percent = int(100LL * done / total);
  // A bar of twenty marks and the share done.
  std::string bar(size_t(percent / 5), '|');
  char line[64];
  std::snprintf(line, sizeof line, "%3d %%  %s", percent, bar.c_str());
  // Most steps leave the share as it was: the box is not laid out again.
  if (progressText_ == line) return;
  progressText_ = line;
  progress_->SetText(progressText_.c_str());
}

void TCalcDialog::ResetRect() {
  progressText_.clear();
  progress_->SetText("");
}

std::string TCalcDialog::ProgressText() const { return progressText_; }
