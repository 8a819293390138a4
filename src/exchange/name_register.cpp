/*
 * Keeps the names of one group's children unique: AddChildren records the names already there, and
 * Claim hands out a free name, adding a suffix when the name is taken.
 */
#include "exchange/name_register.h"
#include "directory/directory_model.h"

void TNameRegister::AddChildren(const TDirNode &Group) {
    for (const auto &Child : Group.Children)
        if (!FNodes.contains(Child->Text))
            FNodes.insert(Child->Text, Child.get());
}

QString TNameRegister::Claim(const QString &Name, TDirNode *Node) {
    QString Free = Name;
    if (FNodes.contains(Free)) {
        // The counter is kept per base name, so claiming "A" three times gives "A", "A (2)", "A
        // (3)" without trying 2 again each time.
        int &Next = FNextSuffix[Name];
        Next = qMax(Next, 2);
        do
            Free = QStringLiteral("%1 (%2)").arg(Name).arg(Next++);
        while (FNodes.contains(Free));
    }
    FNodes.insert(Free, Node);
    return Free;
}
