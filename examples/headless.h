// A run of the program without a display over one work, for the tools that
// make files of a work through the program's own code: the built-in settings
// (in a settings directory of the run's own, removed afterwards), the main
// window and client made as the program makes them, and nobody to answer:
// every message box is told on standard error and taken with its first
// button; a dialog is taken as it opens when `takeDialogs`, else cancelled.
// The process is prepared as the program prepares its own (process.h), and
// the classifiers are looked up beside the tool, as the program looks them up
// beside itself.
#pragma once
#include <functional>
#include <string>

class TOvMDIClient;

// `body`'s result on the opened work; 1 when the work cannot be opened.
int RunOnWork(const char* program, const std::string& work, bool takeDialogs,
              const std::function<int(TOvMDIClient& client)>& body);

// Where no classifier lies beside the tool, the files it makes take the
// example set of `exampleDir`, so that they show real texts.
void UseExampleClassifiers(const char* exampleDir);
