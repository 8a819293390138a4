#pragma once
// Runs the built keyfold-cli on sealed files written by the program's own save path.
#include "common_helpers.h"
#include "directory/directory_file.h"
#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString &Text, std::ostream *Out) {
    *Out << Text.toStdString();
}

struct TCliRun {
    int Code = -1;
    QString Out;
    QString Err;
};

// Runs keyfold-cli with Args, Input piped to its standard input.
TCliRun RunCli(const QStringList &Args, const QByteArray &Input = {});

// A loaded file: the tree and the stored geometry.
inline TLoaded Load(const QString &FileName, const QString &Password) {
    return LoadFile(FileName, Password);
}

// The sample directory, sealed with "master":
//   Mail/                 (expanded)
//     Example mailbox     login "example", password "secret1", comment "two\nlines"
//   Work/
//     Servers/            (empty)
//     a/b\c               link "https://a.example", login "root"
//   Dup/
//     Twin, Twin          two records of the same name
class TSampleFile {
public:
    static constexpr const char *Password = "master";
    static const TWindowGeometry Geometry; // not the defaults, to see that it survives

    TSampleFile();
    QString Path() const { return FPath; }
    QByteArray Bytes() const; // the sealed file as it is on disk
    TCliRun Run(QStringList Args, const QByteArray &Input = "master\n") const;
    // The plain document text as `export` prints it.
    QString Export() const;

private:
    QTemporaryDir FDir;
    QString FPath;
};

// The first child of Parent named Name (nullptr when none).
inline const TDirNode *Child(const TDirNode &Parent, const QString &Name) {
    return ChildNode(Parent, Name);
}
// The node reached by Names from Root (the first of equal siblings), or nullptr.
inline const TDirNode *Find(const TDirNode &Root, const QStringList &Names) {
    return FindNode(Root, Names);
}
