#pragma once
// Helpers every test layer shares (Qt Core only): scripted answers to the program's modal
// questions, finding nodes by path, sealed files written and read back as the program does,
// and the Windows-1251 bytes of a text.
#include "directory/directory_file.h"
#include "directory/widgets/user_dialogs.h"
#include <QByteArray>
#include <QStringList>
#include <deque>
#include <memory>
#include <string>

// Answers every modal question from queues and logs each question asked:
// "Confirm|caption|text", "Error|caption|text", "Exception|message", "Password|prompt",
// "Save", "Open", "Wait|text". A question with no scripted answer is logged and answered with
// Cancel/No.
class TScriptedDialogs : public IUserDialogs {
public:
    TScriptedDialogs() = default;
    TScriptedDialogs(const TScriptedDialogs &) = delete;
    TScriptedDialogs &operator=(const TScriptedDialogs &) = delete;

    std::deque<bool> Confirms;
    std::deque<std::optional<QString>> Passwords;
    std::deque<std::optional<QString>> SaveNames;
    std::deque<std::optional<QString>> OpenNames;
    QStringList Log;
    std::deque<bool> &Answers = Confirms; // the confirm answers under their older name
    // Error and exception boxes as "caption|text" (an exception under "Keyfold").
    QStringList Errors;
    // The next Yes/No questions closed without an answer (as the idle lock closes them).
    int Dismissed = 0;
    // The wait for a busy file ("Wait|text") is stopped at once, as "Не ждать" does.
    bool StopWaiting = false;

    bool ConfirmBox(const QString &Caption, const QString &Text) override;
    std::optional<bool> AskYesNo(const QString &Caption, const QString &Text) override;
    void ErrorBox(const QString &Caption, const QString &Text) override;
    void ExceptionBox(const QString &Message) override;
    std::optional<QString> AskPassword(const QString &Prompt) override;
    std::optional<QString> SaveFileName() override;
    std::optional<QString> OpenFileName() override;
    bool WaitWhileBusy(const QString &Text, const std::function<bool()> &TryAgain,
                       int TimeoutMs) override;

    // The logged questions of one kind ("Error", "Password", ...), without the kind.
    QStringList Asked(const QString &Kind) const;
    bool AllAnswered() const;
};

// The node at a path of texts ("Work/Servers"), the first of equal siblings at every level;
// invalid (nullptr) when there is none.
QModelIndex FindPath(const TDirectoryModel &Model, const QString &Path);
const TDirNode *FindNode(const TDirNode &Root, const QStringList &Names);
// The first child of Parent named Name, or nullptr.
const TDirNode *ChildNode(const TDirNode &Parent, const QString &Name);

// The Windows-1251 bytes of a text (the file's own encoding).
std::string Cp1251(const QString &Text);

// Compresses and seals a document text exactly as given (no conversion) under the key bytes
// Key, and writes it to Path as the program would.
void SealDocument(const QString &Path, const std::string &Key, const std::string &Document);
// The same under the key the program makes of a typed Password.
void WriteSealedFile(const QString &Path, const QString &Password, const std::string &Document);
// The plain document text of a sealed file, as stored; std::runtime_error when it does not
// open under the key bytes Key.
std::string StoredText(const QString &FileName, const std::string &Key);

// A file loaded as the program loads it: the outcome, the tree and the stored geometry.
struct TLoaded {
    TLoadOutcome Outcome = TLoadOutcome::Unreadable;
    std::unique_ptr<TDirectoryModel> Model = std::make_unique<TDirectoryModel>();
    std::optional<TWindowGeometry> Geometry;
};
TLoaded LoadFile(const QString &FileName, const QString &Password);

// The bytes of a file (empty when it cannot be read), to tell whether anything wrote it.
QByteArray FileBytes(const QString &Path);

// Whether Python's zlib, an inflater independent of ours, turns Stream into exactly Text.
bool PythonInflates(std::string_view Stream, std::string_view Text);
