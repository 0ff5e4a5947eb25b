#pragma once

// Gives a program folder laid out by an earlier release this release's sample templates: each sample in
// Print_bak/ and each style's template in Print/ that prints, by content, what a form of its kind's sample
// that a release shipped prints (ShippedSamples: a template the designer saved without a change counts as
// that form) is replaced by this release's sample of the kind. A template the shop changed, and any other
// file, stays as it is. The file replaced is kept first in Print_bak/替换前/ (its name and the time), and a
// line of the release notes (升级日志) names both and why. Run at start; a file that cannot be kept or
// written is left as it is and logged ("A_10000"), and the others go on. Never throws.
void UpgradeShippedTemplates();
