#pragma once

// Gives a program folder laid out by an earlier release this release's sample templates: each sample in
// Print_bak/ and each style's template in Print/ whose text is, byte for byte, a sample an earlier release
// shipped for its kind is replaced by this release's sample of the kind (the note and the statement now
// print what each amount is computed from, the labels the note's price). A template the shop changed, and
// any other file, stays as it is. Run at start; a file that cannot be written is logged ("A_10000") and the
// others go on. Never throws.
void UpgradeShippedTemplates();
