#pragma once

// Gives a grid file laid out by an earlier release this release's default rows of every grid whose rows in
// the file are still, their decimal places aside (which the start completes), those of a form of the
// shipped grid files that a release shipped (ShippedSamples); rows changed in any other way stay as they are. Run at start; a failure is logged
// ("A_10000") and leaves the file as it was. Never throws.
void UpgradeShippedGridRows();
