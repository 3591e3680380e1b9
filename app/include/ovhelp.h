// Help. The old help file has no viewer here: the program shows a small page
// per topic from the folder "help" beside the program (contents.html for the
// contents, <context>.html for a topic), and says so when a topic has none.
#pragma once
#include <string>

#include "window.h"

// The page of a help call: "" when the command names no topic.
std::string HelpPagePath(uint command, unsigned long data);
// Answers a help call; installed as the layer's help viewer at start.
bool ShowHelpTopic(TWindow* owner, const char* file, uint command, unsigned long data);
