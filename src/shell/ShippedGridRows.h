#pragma once

// Gives a grid file laid out by an earlier release this release's default rows of the grids whose defaults
// changed since (the detail statistics, which now show what each amount is computed from), where the file's
// rows of such a grid are still the ones an earlier release shipped (their decimal places aside, which the
// start completes); rows changed in any other way stay as they are. Run at start; a failure is logged
// ("A_10000") and leaves the file as it was. Never throws.
void UpgradeShippedGridRows();
