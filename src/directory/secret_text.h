#pragma once
// Passwords pass through a few short-lived texts on their way to a key or a check; these wipe
// them, so that no copy of the master password outlives its use in freed memory.
#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

// Zeros Text's characters in place (its own buffer: a shared one is detached first, which
// leaves the other holders' copy to them) and empties it.
void WipeText(QString &Text);
void WipeBytes(std::string &Bytes);

// Bytes that are wiped when they go.
class TSecretBytes {
public:
    explicit TSecretBytes(QByteArray Bytes) : FBytes(std::move(Bytes)) {}
    ~TSecretBytes();
    TSecretBytes(const TSecretBytes &) = delete;
    TSecretBytes &operator=(const TSecretBytes &) = delete;
    std::string_view View() const { return {FBytes.constData(), std::size_t(FBytes.size())}; }

private:
    QByteArray FBytes;
};
