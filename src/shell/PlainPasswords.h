#pragma once

#include <QString>

// Replaces, once, every login password that an older release kept in plain text in aa_staff.loginpwd by
// its Argon2id hash, and moves a remembered password out of xt_userloginpwd into the keyring. Runs at
// start-up after the schema upgrade, before anyone logs in. A failure is logged ("U_10002") and leaves the
// passwords of that run as they were.
void HashPlainPasswords();

// Moves the mail and FTP passwords an older release kept in config.ini (E_password of "Email_Cfg" and
// "Email_Act", F_password of "Ftp_Cfg") into the secret store, unless it holds one already, and removes
// them from the file. Returns what to tell the operator: "" when every password moved into a lasting store,
// otherwise that they were removed from the file and last only for the running program. Runs at start-up
// before anyone logs in; a file that cannot be written is logged ("U_10002"). A password the folder has
// neither in its file nor of its own in the store is taken from the one entry earlier versions shared among
// all program folders (SecretStore::adoptShared), which then goes.
QString MovePlainConfigPasswords();
