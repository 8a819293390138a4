#pragma once
#include <QString>

// Puts Text on the clipboard as plain text, marked as a secret so that clipboard managers
// neither keep nor show it (MIME x-kde-passwordManagerHint = "secret").
void CopySecret(const QString &Text);
