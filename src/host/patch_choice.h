#pragma once

#include <QString>

// Which application library a start loads: the newest recorded patch of this version when its
// signature still checks (the file sat on disk since it was downloaded), else the installed one.
// A patch that does not load, or that twice in a row ends before the window is shown, is set aside.
//
// The folder is <data>/patches/<version>/ as the patch download leaves it: "current" names the
// patch number, "patch-N.bin" and "patch-N.bin.sig" hold it; "attempts" and "set-aside" are ours.
class PatchChoice
{
public:
    static constexpr int maxFailedStarts = 2;

    explicit PatchChoice(QString folder, QString publicKeyHex);

    // <data>/patches/<version> of this build, for this user.
    static QString folderForThisBuild();
    // That folder under the build's own key.
    static PatchChoice forThisBuild();

    // The patch file to load, or empty for the installed library. Counts the attempt: call it once
    // per start, right before loading.
    QString choose();
    // The chosen patch did not load: never try it again.
    void loadFailed();
    // The window is up: the patch works, its failed starts are forgotten.
    void started();

    int currentPatch() const;
    int setAsidePatch() const;

private:
    QString path(const QString &name) const;
    int readNumber(const QString &name) const;
    void writeText(const QString &name, const QByteArray &text) const;
    void setAside(int patch) const;

    QString m_folder;
    QString m_publicKeyHex;
    int m_chosen = 0;
};
