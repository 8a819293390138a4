#pragma once
// The directory document: the tree and the window geometry as document text and back.
// Text is built and parsed as UTF-8; the file boundary converts it (document_encoding.h).
// A save may build the file's Windows-1251 form directly (the same bytes).
// Neither direction recurses per nesting level, so a tree of any depth is safe.
#include "container/errors.h"
#include "container/kxml.h"
#include "directory/directory_model.h"
#include <QStringEncoder>
#include <optional>

// The main window's bounds as stored in the Form element; a file made without a window
// gets these defaults. The window applies them with its own minimums.
struct TWindowGeometry {
    int Left = 0;
    int Top = 0;
    int Width = 350;
    int Height = 438;
    int TreeHeight = 150;
};

// Progress of a save (Begin(node count), Step per node) or a load (Begin(text size),
// SetPosition(reader position) per group). Every call is optional to act on.
class IProgress {
public:
    virtual ~IProgress() = default;
    virtual void Begin(int Maximum) = 0;
    virtual void Step() = 0;
    virtual void SetPosition(int Position) = 0;
    virtual void End() = 0;
};

// "'%s' is not a valid boolean value" / "'%s' is not a valid integer value".
class EConvertError : public EKeyfoldError {
public:
    using EKeyfoldError::EKeyfoldError;
};

// A text that cannot hold a whole directory: no Keyfold root at all, or it ends inside a
// group (a group or the root without its end tag).
class EDocumentError : public EKeyfoldError {
public:
    using EKeyfoldError::EKeyfoldError;
};

void WriteWindowGeometry(kXMLWriter &Writer, const TWindowGeometry &Geometry);
void WriteNode(kXMLWriter &Writer, const TDirNode &Node);
// The encoding the writer builds the text in. Windows1251 gives at once the bytes that
// ToWindows1251 makes of the UTF-8 text (the file's form), without the UTF-8 text between.
enum class TDocumentEncoding { Utf8, Windows1251 };

// Writes one node's lines at the writer's depth, in the text's encoding: a record's line, or
// a group's start line (Open) and end line (Close). Values are written as the dialect carries
// them: "&" as "&amp;", '"' as "&quot;" (the reader turns both back). The lines depend on
// nothing but the writer's depth, the record's five texts, and a group's name and expanded
// state.
class TNodeWriter {
public:
    TNodeWriter(kXMLWriter &Writer, TDocumentEncoding Encoding);
    void Open(const TDirNode &Node);
    void Close(const TDirNode &Node); // nothing for a record

private:
    void Add(std::string_view Name, const QString &Value);
    kXMLWriter &FWriter;
    TDocumentEncoding FEncoding;
    QStringEncoder FUtf8;
};

// Room for the whole document of Model in that encoding: a little more than most trees need.
std::size_t DocumentSizeHint(const TDirectoryModel &Model, TDocumentEncoding Encoding);

// The Keyfold root's start tag with the Form element, and the root's end tag.
void WriteDocumentStart(kXMLWriter &Writer, const TWindowGeometry &Geometry);
void WriteDocumentEnd(kXMLWriter &Writer);

// Keyfold root, Form, every top-level group with its subtree (in Writer.Text).
void WriteDirectory(kXMLWriter &Writer, const TDirectoryModel &Model,
                    const TWindowGeometry &Geometry, IProgress *Progress = nullptr,
                    TDocumentEncoding Encoding = TDocumentEncoding::Utf8);

// Reads the element after the root start tag; when it is Form, returns its geometry.
std::optional<TWindowGeometry> ReadWindowGeometry(kXMLReader &Reader);
// Reads the children of the group element just read into the group Parent; returns with
// that group's end tag current. EDocumentError when the text ends first.
void ReadGroupChildren(kXMLReader &Reader, TDirectoryModel &Model, const QModelIndex &Parent,
                       IProgress *Progress = nullptr);
// Reads a whole document (reader positioned at the start of the plain UTF-8 text) into the
// empty Model; returns the stored geometry when the document has a Form element. Records
// outside any group are read into a group "Записи вне групп", and whatever follows the root's
// end into a group "Найдено после конца каталога"; other elements outside the groups carry
// nothing and are passed over. Raises EConvertError for a bad number or boolean,
// EDocumentError for a text without the root or one that ends before the root's end tag, and
// ETooLargeError when the tree would take more than 4 times the text in memory; the nodes
// read so far stay in Model.
std::optional<TWindowGeometry> ReadDirectory(kXMLReader &Reader, TDirectoryModel &Model,
                                             IProgress *Progress = nullptr);
