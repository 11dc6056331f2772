#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Gives the test process, and every program it starts, a home and XDG folders of its own inside
// one temporary folder, removed when the process ends. So no test reads or changes the user's
// own settings, data or caches: Qt's file dialog, for one, remembers its last folder in the
// configuration folder, and fonts and shaders are cached under the cache folder. It is set up
// before main, so before Qt reads any of these variables.
class TemporaryHome
{
public:
    TemporaryHome() : m_home(QDir::tempPath() + QStringLiteral("/talvix-test-home-XXXXXX"))
    {
        if (!m_home.isValid())
            qFatal("no temporary home for the test: %s", qPrintable(m_home.errorString()));
        qputenv("HOME", QFile::encodeName(m_home.path()));
        const QList<std::pair<const char *, QString>> folders = {
            {"XDG_CONFIG_HOME", QStringLiteral(".config")},
            {"XDG_DATA_HOME", QStringLiteral(".local/share")},
            {"XDG_STATE_HOME", QStringLiteral(".local/state")},
            {"XDG_CACHE_HOME", QStringLiteral(".cache")},
            {"XDG_RUNTIME_DIR", QStringLiteral("runtime")},
        };
        for (const auto &[variable, folder] : folders) {
            const QString path = m_home.filePath(folder);
            if (!QDir().mkpath(path))
                qFatal("could not create %s", qPrintable(path));
            qputenv(variable, QFile::encodeName(path));
        }
        // Qt accepts a runtime folder only when it is the user's alone.
        QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QTemporaryDir m_home;
};

const TemporaryHome home;

} // namespace
