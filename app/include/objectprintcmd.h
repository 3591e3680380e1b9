// The print commands of the object window and of its documents' windows.
#pragma once

// Installs the printing of land objects and their documents into their
// windows.
void InstallObjectPrinting();
