/*
 * Answers contour requests from the client's status bar, the work's title data and the settings,
 * with fallbacks while no settings exist.
 */
#include "contourhost.h"

#include <cstring>

#include "config.h"
#include "ovclient.h"
#include "workinfo.h"

void TWorkContourHost::SetStatusText(const char* text) { client_.SetStatusText(text); }

std::string TWorkContourHost::BoundaryCode() {
  // The length is bounded by the field, so a code filling it without a terminating zero is still
  // read correctly.
  return std::string(WorkInfo.BoundaryCode, strnlen(WorkInfo.BoundaryCode, sizeof WorkInfo.BoundaryCode));
}

std::string TWorkContourHost::ClassifierDir() {
  if (!JurnalConfig) return std::string();
  return std::string(JurnalConfig->ClassifierDir, strnlen(JurnalConfig->ClassifierDir, sizeof JurnalConfig->ClassifierDir));
}

unsigned long TWorkContourHost::ActiveColor() {
  if (!JurnalConfig || !JurnalConfig->ActiveColor) return 0xFFFFFF;
  return COLORREF(*JurnalConfig->ActiveColor);
}
