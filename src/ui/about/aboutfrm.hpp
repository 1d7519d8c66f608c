#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QKeyEvent;

namespace numeon {

// The About window: product name, version, a one-phrase description, the copyright line
// and two links to the maker (mail and web site). Created once and hidden; every showing
// reuses the same window, and closing only hides it.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    // Hands a link to whatever opens it; false when no program could be started for it
    // (no xdg-open), which the box then says, naming what to install.
    using UrlOpener = std::function<bool(const QUrl&)>;

    explicit TAboutBox(QWidget* parent = nullptr);

    // Replaces the desktop's default program as the opener of the two links.
    void setUrlOpener(UrlOpener opener);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Comments;
    QPushButton* OKButton;
    QLabel* cr1;
    QLabel* email;
    QLabel* site;

    void emailMouseMove();
    void emailMouseLeave();
    void emailClick();
    void siteClick();
    void siteMouseMove();
    void siteMouseLeave();
    void openLink(const QUrl& url, const char* noProgramText);

    UrlOpener urlOpener_;
};

}  // namespace numeon
