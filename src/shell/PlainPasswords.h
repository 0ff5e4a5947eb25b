#pragma once

// Replaces, once, every login password that an older release kept in plain text in aa_staff.loginpwd by
// its Argon2id hash, and moves a remembered password out of xt_userloginpwd into the keyring. Runs at
// start-up after the schema upgrade, before anyone logs in. A failure is logged ("U_10002") and leaves the
// passwords of that run as they were.
void HashPlainPasswords();
