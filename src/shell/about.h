#pragma once
// The About window: the program's name, version, author and company from the compiled version
// record; clicking the author's name starts a mail to the author.
#include <QDialog>

class QLabel;

// The program's version record (the values compiled in from the build).
struct TVersionRecord {
    QString ProductName;
    QString FileVersion;
    QString ProductVersion;
    QString CompanyName;
    QString Author;
    QString AuthorEmail;
    QString Description;
};
TVersionRecord CompiledVersionRecord();

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *Owner = nullptr,
                       const TVersionRecord &Record = CompiledVersionRecord());

    // The address a click on the author's name opens: the mail address with the product name
    // and the file version, in double quotes, as its subject (not further encoded).
    QString MailAddress() const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void FormCreate();
    void AuthorClick();

    TVersionRecord FRecord;
    QLabel *ProgramIcon;
    QLabel *ProductName;
    QLabel *Version;
    QLabel *Author;
    QLabel *Company;
    QLabel *Comments;
    QLabel *Notice;
};
