/*
 * Helpers shared by the test suites. TScriptedDialogs implements the user-dialog interface by
 * answering from queues the test fills, and logs every question as Kind|caption|text so that Asked
 * can list what was shown. FindNode and FindPath look up nodes by a path of titles. SealDocument,
 * StoredText and LoadFile write and read sealed kxml files. PythonInflates checks a compressed
 * stream against the expected text with the system's python3 zlib.
 */
#include "common_helpers.h"
#include "container/kxml.h"
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cstdlib>
#include <stdexcept>

namespace {
// An empty queue returns nullopt, and so does a queued nullopt. A test can therefore script a
// cancel explicitly, and running out of answers reads the same way.
std::optional<QString> Next(std::deque<std::optional<QString>> &Queue) {
    if (Queue.empty())
        return std::nullopt;
    const std::optional<QString> Answer = Queue.front();
    Queue.pop_front();
    return Answer;
}

// Truncates, then writes every byte. A failed open or a short write throws, so a comparison never
// runs against a partial file.
void WriteBytes(const QString &Path, std::string_view Bytes) {
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        File.write(Bytes.data(), static_cast<qint64>(Bytes.size())) !=
            static_cast<qint64>(Bytes.size()))
        throw std::runtime_error("cannot write " + Path.toStdString());
}
} // namespace

// The question is logged before it is answered, even when no answer is left; an empty Confirms
// queue answers false.
bool TScriptedDialogs::ConfirmBox(const QString &Caption, const QString &Text) {
    Log << QStringLiteral("Confirm|%1|%2").arg(Caption, Text);
    if (Confirms.empty())
        return false;
    const bool Answer = Confirms.front();
    Confirms.pop_front();
    return Answer;
}

// While Dismissed is positive, each call uses up one dismissal and returns nullopt without
// touching Confirms. It logs the same Confirm form, so Asked("Confirm") lists both kinds. For
// example, with Dismissed 1 and Confirms {true}, the first call gives nullopt and the second gives
// true.
std::optional<bool> TScriptedDialogs::AskYesNo(const QString &Caption, const QString &Text) {
    if (Dismissed == 0)
        return ConfirmBox(Caption, Text);
    --Dismissed;
    Log << QStringLiteral("Confirm|%1|%2").arg(Caption, Text);
    return std::nullopt;
}

// Errors keeps caption|text apart from the log so tests can check errors alone; exceptions are
// stored under the fixed caption Keyfold.
void TScriptedDialogs::ErrorBox(const QString &Caption, const QString &Text) {
    Log << QStringLiteral("Error|%1|%2").arg(Caption, Text);
    Errors << Caption + QLatin1Char('|') + Text;
}

void TScriptedDialogs::ExceptionBox(const QString &Message) {
    Log << QStringLiteral("Exception|%1").arg(Message);
    Errors << QStringLiteral("Keyfold|") + Message;
}

std::optional<QString> TScriptedDialogs::AskPassword(const QString &Prompt) {
    Log << QStringLiteral("Password|%1").arg(Prompt);
    return Next(Passwords);
}

std::optional<QString> TScriptedDialogs::SaveFileName() {
    Log << QStringLiteral("Save");
    return Next(SaveNames);
}

std::optional<QString> TScriptedDialogs::OpenFileName() {
    Log << QStringLiteral("Open");
    return Next(OpenNames);
}

// With StopWaiting set, it logs and returns false without calling the base wait, so TryAgain never
// runs. Otherwise the base implementation decides.
bool TScriptedDialogs::WaitWhileBusy(const QString &Text, const std::function<bool()> &TryAgain,
                                     int TimeoutMs) {
    Log << QStringLiteral("Wait|") + Text;
    return !StopWaiting && IUserDialogs::WaitWhileBusy(Text, TryAgain, TimeoutMs);
}

// Section 0 is the text before the first bar. section(1) with no end takes everything after it, so
// captions and texts that contain bars stay whole.
QStringList TScriptedDialogs::Asked(const QString &Kind) const {
    QStringList Result;
    for (const QString &Entry : Log)
        if (Entry.section(QLatin1Char('|'), 0, 0) == Kind)
            Result << Entry.section(QLatin1Char('|'), 1);
    return Result;
}

// Only the four answer queues are checked; any Dismissed count left over is not.
bool TScriptedDialogs::AllAnswered() const {
    return Confirms.empty() && Passwords.empty() && SaveNames.empty() && OpenNames.empty();
}

// Returns the first child with that text, so a duplicate title resolves to the earlier child.
const TDirNode *ChildNode(const TDirNode &Parent, const QString &Name) {
    for (const auto &Child : Parent.Children)
        if (Child->Text == Name)
            return Child.get();
    return nullptr;
}

// Descends one name per level and stops with nullptr at the first miss; an empty list returns the
// root itself.
const TDirNode *FindNode(const TDirNode &Root, const QStringList &Names) {
    const TDirNode *Node = &Root;
    for (const QString &Name : Names)
        if (!(Node = ChildNode(*Node, Name)))
            return nullptr;
    return Node;
}

// Splits on every slash with no escapes, so a title that contains a slash cannot be reached this
// way; a miss gives an invalid index.
QModelIndex FindPath(const TDirectoryModel &Model, const QString &Path) {
    const TDirNode *Node = FindNode(Model.Root(), Path.split(QLatin1Char('/')));
    return Node ? Model.IndexOf(Node) : QModelIndex();
}

std::string Cp1251(const QString &Text) {
    QStringEncoder Encoder("windows-1251");
    return QByteArray(Encoder.encode(Text)).toStdString();
}

// The text is compressed before it is sealed. StoredText reverses the steps: it unseals first,
// then decompresses.
void SealDocument(const QString &Path, const std::string &Key, const std::string &Document) {
    kXMLWriter Writer;
    Writer.Text = Document;
    Writer.Compress();
    Writer.Seal(Key);
    Writer.SaveToFile(QFile::encodeName(Path).toStdString());
}

void WriteSealedFile(const QString &Path, const QString &Password, const std::string &Document) {
    SealDocument(Path, PasswordBytes(Password), Document);
}

// Throws when the file cannot be read or the key does not unseal it, so callers never see partial
// data.
std::string StoredText(const QString &FileName, const std::string &Key) {
    kXMLReader Reader;
    if (!Reader.Create(QFile::encodeName(FileName).toStdString()) ||
        Reader.Unseal(Key) != TUnsealResult::Unsealed)
        throw std::runtime_error("cannot open " + FileName.toStdString());
    Reader.Decompress();
    return Reader.Data;
}

// LoadDirectory fills the model that TLoaded already holds; only the outcome and the geometry are
// copied out of the result.
TLoaded LoadFile(const QString &FileName, const QString &Password) {
    TLoaded Loaded;
    const TLoadResult Result = LoadDirectory(FileName, Password, *Loaded.Model);
    Loaded.Outcome = Result.Outcome;
    Loaded.Geometry = Result.Geometry;
    return Loaded;
}

// Both a missing file and an empty file give an empty array.
QByteArray FileBytes(const QString &Path) {
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

bool PythonInflates(std::string_view Stream, std::string_view Text) {
    QTemporaryDir Dir;
    const QString Compressed = Dir.filePath(QStringLiteral("stream.z"));
    const QString Plain = Dir.filePath(QStringLiteral("text"));
    WriteBytes(Compressed, Stream);
    WriteBytes(Plain, Text);
    // Both paths are single-quoted for the shell. Python's sys.exit turns the comparison into the
    // exit status: equal bytes give False, which is status 0.
    const std::string Command =
        "python3 -c \"import sys, zlib; sys.exit(zlib.decompress(open(sys.argv[1], 'rb')"
        ".read()) != open(sys.argv[2], 'rb').read())\" '" +
        Compressed.toStdString() + "' '" + Plain.toStdString() + "'";
    // std::system returns 0 only for that status, so a missing python3 or a failed decompression
    // also gives false.
    return std::system(Command.c_str()) == 0;
}
