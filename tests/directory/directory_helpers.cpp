#include "directory_helpers.h"
#include <QTemporaryDir>

QModelIndex AddTitled(TDirectoryModel &Model, const QModelIndex &Group, const QString &Title) {
    auto Record = std::make_unique<TPasswordRecord>();
    Record->Title = Title;
    return Model.AddRecord(Group, std::move(Record));
}

QModelIndex Find(const TDirectoryModel &Model, const QString &Path) {
    QModelIndex At;
    for (const QString &Name : Path.split('/')) {
        const QModelIndex Parent = At;
        At = {};
        for (int Row = 0; Row < Model.rowCount(Parent); ++Row)
            if (Model.index(Row, 0, Parent).data().toString() == Name)
                At = Model.index(Row, 0, Parent);
        if (!At.isValid())
            return {};
    }
    return At;
}

std::string Picture(const TDirectoryModel &Model) {
    QString Out;
    bool First = true;
    VisitSubtree(
        Model.Root(),
        [&](const TDirNode &Node) {
            if (!First && !Out.endsWith('{'))
                Out += ' ';
            First = false;
            Out += Node.Text;
            if (!Node.IsRecord())
                Out += Node.Expanded ? "+{" : "{";
        },
        [&](const TDirNode &Node) {
            if (!Node.IsRecord())
                Out += '}';
        });
    return Out.toStdString();
}

QString TempPath(const QString &Name) {
    static QTemporaryDir Dir;
    return Dir.filePath(Name);
}
