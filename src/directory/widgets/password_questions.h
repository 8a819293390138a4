#pragma once
// The questions around a master password that New, Open and Change password share: a new
// password asked twice with the rules of master_password.h, and the key a typed password
// makes for a file, derived off the user-interface thread with a visible wait. A file whose
// header asks for far more work than usual is asked about first: a file received from someone
// else must not hold the machine silently.
#include "directory/directory_file.h"
#include "directory/widgets/user_dialogs.h"
#include <optional>

// A new master password for a file of Format, asked with FirstPrompt and confirmed; a refusal
// shows New's message under "Ошибка!". For version 1, a password longer than the part that
// makes the key is said once (Да goes on). nullopt when cancelled or refused.
std::optional<QString> AskNewMasterPassword(IUserDialogs &Dialogs, const QString &FirstPrompt,
                                            int Format);

// Whether a key derivation at Cost is asked about before it runs: more than four times the
// work (memory times passes) or the memory of new keys.
bool KdfCostAsksFirst(const TKdfCost &Cost);

// The key Password makes for the file FileName (its version, salt and cost from its header),
// derived off the user-interface thread with a visible wait; nullopt when the user declined a
// costly derivation. No key (version 0) for a file that is not sealed or cannot be read: the
// load then says so. Raises as ReadSealInfo and the derivation do.
std::optional<TSealKey> KeyForFile(IUserDialogs &Dialogs, const QString &FileName,
                                   const QString &Password);

// The key of a new password in Format (1 or 2), derived off the user-interface thread.
TSealKey NewKeyWaiting(IUserDialogs &Dialogs, const QString &Password, int Format);
