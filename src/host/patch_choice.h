#pragma once

#include <QString>

// Which application library a start loads: the newest recorded patch of this version when its
// signature still checks (the file sat on disk since it was downloaded), else the installed one.
// A patch that does not load, or that twice in a row ends before the window is shown, is set aside.
//
// The folder is <data>/patches/<version>/ as the patch download leaves it: "current" names the
// patch number, "patch-N.bin" and "patch-N.bin.sig" hold it; "attempts" and "set-aside" are ours.
// Both folders must be the user's own and writable by nobody else, or no patch is taken.
class PatchChoice
{
public:
    static constexpr int maxFailedStarts = 2;

    // The chosen patch, held open: the bytes whose signature checked are the bytes loaded, even
    // when the name comes to point at another file in between.
    class OpenPatch
    {
    public:
        OpenPatch() = default;
        OpenPatch(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}
        OpenPatch(OpenPatch &&other) noexcept;
        OpenPatch &operator=(OpenPatch &&other) noexcept;
        OpenPatch(const OpenPatch &) = delete;
        OpenPatch &operator=(const OpenPatch &) = delete;
        ~OpenPatch();

        explicit operator bool() const { return m_fd >= 0; }
        // Where it was found.
        QString path() const { return m_path; }
        // The name to give dlopen: this open file, not whatever its path names by then.
        QByteArray loadName() const;
        // Closes it; the loaded library keeps its own mapping.
        void close();

    private:
        int m_fd = -1;
        QString m_path;
    };

    explicit PatchChoice(QString folder, QString publicKeyHex);

    // <data>/patches/<version> of this build, for this user.
    static QString folderForThisBuild();
    // That folder under the build's own key.
    static PatchChoice forThisBuild();

    // The patch file to load, or none for the installed library. Counts the attempt: call it once
    // per start, right before loading.
    OpenPatch choose();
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
