// The print command of the parcel and building windows.
#pragma once

// Installs the printing of parcels and buildings into their windows.
void InstallContourPrinting();
