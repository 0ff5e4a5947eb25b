#pragma once

// Brings the business database up to SchemaVersion with the scripts of the upgrade database
// (detaildb). Each pending version is one step in one transaction: its first-pass scripts (flag true),
// then its second-pass scripts (flag false), each group in ascending recid, and the stored version
// "dbver" set to that version. A failing step is rolled back whole, so the file always stands at a
// version it reached completely, and the next start resumes with that step. Failures go to the error
// log only: "U_10000" (a first-pass script; second number its recid), "U_10001" (a second-pass script),
// "U_10002" (opening a database, reading the stored version, anything else). Without a "dbver" row no
// script runs. Then, whether the upgrade ran, failed or had nothing to do, the file gets the indexes, search
// tables and kept serials of their current definition (EnsureDerivedSchema; a failure logged as "U_10002").
// Never throws, never talks to the user.
void UpgradeDatabase();
