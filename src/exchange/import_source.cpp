/*
 * Builds import trees under the source's invisible root. Every node passes through Append, which
 * links it to its parent and makes its name unique among siblings through a TNameRegister kept per
 * parent. GroupAt reuses a group already made for a path, while AddGroup always adds a new one.
 */
#include "exchange/import_source.h"
#include <QUrl>

TDirNode &TSourceBuilder::Append(TDirNode &Parent, std::unique_ptr<TDirNode> Child) {
    Child->Parent = &Parent;
    Child->Row = static_cast<int>(Parent.Children.size());
    Child->Text = FNames[&Parent].Claim(Child->Text, Child.get());
    if (Child->Record)
        Child->Record->Title = Child->Text;
    Parent.Children.push_back(std::move(Child));
    return *Parent.Children.back();
}

TDirNode &TSourceBuilder::AddGroup(TDirNode &Parent, const QString &Name) {
    auto Group = std::make_unique<TDirNode>();
    Group->Text = Name;
    ++FSource.Groups;
    return Append(Parent, std::move(Group));
}

TDirNode &TSourceBuilder::GroupAt(TDirNode &Parent, const QStringList &Path) {
    TDirNode *At = &Parent;
    for (const QString &Name : Path) {
        // A reference into the map, so a newly made group is remembered for the next row naming
        // this path.
        TDirNode *&Known = FPathGroups[At][Name];
        if (!Known)
            Known = &AddGroup(*At, Name);
        At = Known;
    }
    return *At;
}

void TSourceBuilder::AddRecord(TDirNode &Parent, std::unique_ptr<TPasswordRecord> Record) {
    auto Leaf = std::make_unique<TDirNode>();
    Leaf->Text = Record->Title;
    Leaf->Record = std::move(Record);
    ++FSource.Records;
    Append(Parent, std::move(Leaf));
}

QString LinkHost(const QString &Link) {
    // fromUserInput reads a bare "mail.example.com" as an http link, so it still yields its host.
    QUrl Url = QUrl::fromUserInput(Link.trimmed());
    return Url.isValid() ? Url.host() : QString();
}
