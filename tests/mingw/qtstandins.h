// SPDX-License-Identifier: MIT
#pragma once

// Stand-ins for the few parts of Qt that app/main.cpp, the headers it includes and
// pointfile/atomicwrite.cpp use, so that scripts/test.sh can compile their Windows side with
// mingw-w64, which has no Qt. Declarations only: the files are compiled, never linked, and
// the build on Linux checks them against the real Qt.

#include <functional>
#include <string>

#ifdef _WIN32
#define Q_OS_WIN
#endif
#define Q_OBJECT
#define slots
// Makes `signals:` read as `public:`, so signals can be named from outside the class; `slots`
// vanishes, which leaves `public slots:` as `public:`.
#define signals public
#define QStringLiteral(text) QString(text)
// The comma expression still has the compiler check `text`, while its result has the type of a C
// string, as printf-style calls need. The cast to void avoids a warning about the unused value.
#define qPrintable(text) ((void)(text), "")

// Declaring the names is enough, as the event handlers below take them by pointer.
class QEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

class QLatin1String
{
public:
    explicit QLatin1String(const char *text);
};

class QString
{
public:
    QString();
    // Not explicit, so that a plain literal can be passed wherever a QString is expected.
    QString(const char *text);
    QString(QLatin1String text);
    bool isEmpty() const;
    bool startsWith(QLatin1String text) const;
    std::wstring toStdWString() const;
    static QString fromStdString(const std::string &text);
    static QString fromLocal8Bit(const char *text);
};
// A free function, so that either operand may be converted: a literal can stand on the left of a
// QString.
QString operator+(const QString &a, const QString &b);

QString qt_error_string(int code);
bool qEnvironmentVariableIsSet(const char *name);
bool qEnvironmentVariableIsEmpty(const char *name);
bool qputenv(const char *name, const char *value);

// Plain pointers from begin() and end() are all that a range-based for loop needs.
template <typename T> class QList
{
public:
    void append(const T &value);
    int size() const;
    const T *begin() const;
    const T *end() const;
};
template <typename T> class QVector : public QList<T>
{
};
class QStringList : public QList<QString>
{
};

class QLocale
{
public:
    static QLocale system();
    QStringList uiLanguages() const;
};

class QPoint
{
public:
    int x() const;
    int y() const;
};

class QRect
{
public:
    int width() const;
    int height() const;
};

class QByteArray
{
public:
    const char *constData() const;
    int size() const;
};

namespace Qt {
// Unscoped within the namespace, so that `Qt::QueuedConnection` can be written without the enum's
// name.
enum ConnectionType { AutoConnection, DirectConnection, QueuedConnection };
}

class QObject
{
public:
    explicit QObject(QObject *parent = nullptr);
    // Virtual, so that derived classes can mark their destructors `override`.
    virtual ~QObject();
};

template <typename Key, typename T> class QMap
{
public:
    void insert(const Key &key, const T &value);
    T value(const Key &key) const;
};

template <typename T> class QPointer
{
public:
    bool isNull() const;
};

struct QMetaObject
{
    // Taking a std::function lets a lambda be passed directly after its context object.
    static bool invokeMethod(QObject *context, std::function<void()> function,
                             Qt::ConnectionType type);
};

class QIODevice : public QObject
{
public:
    enum OpenModeFlag { ReadOnly = 1, WriteOnly = 2 };
    // Takes one flag, not a combination: `ReadOnly | WriteOnly` is an int, which does not convert
    // back to the enum.
    bool open(OpenModeFlag mode);
    void close();
    QString errorString() const;
};

class QBuffer : public QIODevice
{
public:
    explicit QBuffer(QByteArray *bytes);
};

class QFileDevice : public QIODevice
{
public:
    // Separate bits that can be combined: ReadOwner | WriteOwner gives 0x6000, an int.
    enum Permission { ReadOwner = 0x4000, WriteOwner = 0x2000, ReadGroup = 0x40, ReadOther = 0x4 };
    class Permissions
    {
    public:
        // Not explicit, so that the int from combined flags converts when handed to
        // setPermissions().
        Permissions(int permissions);
    };
    int handle() const;
    QString fileName() const;
    bool setPermissions(Permissions permissions);
};

// Inherits the nested Permissions class, which is how `QFile::Permissions` in QFileInfo resolves.
class QFile : public QFileDevice
{
};

class QTemporaryFile : public QFile
{
public:
    explicit QTemporaryFile(const QString &templateName);
    // Hides the inherited open() that takes a mode, so a temporary file is opened without one.
    bool open();
    void setAutoRemove(bool remove);
};

class QFileInfo
{
public:
    explicit QFileInfo(const QString &path);
    QString absolutePath() const;
    QString fileName() const;
    bool isFile() const;
    bool isSymLink() const;
    QFile::Permissions permissions() const;
};

class QWidget : public QObject
{
public:
    explicit QWidget(QWidget *parent = nullptr);
    void show();

protected:
    // The handlers are virtual with these exact signatures so that a widget's `override`
    // declarations compile; a changed parameter here would break them.
    virtual bool event(QEvent *event);
    virtual void changeEvent(QEvent *event);
    virtual void dragEnterEvent(QDragEnterEvent *event);
    virtual void dragMoveEvent(QDragMoveEvent *event);
    virtual void dropEvent(QDropEvent *event);
};

class QCoreApplication : public QObject
{
public:
    // `argc` is a reference, so callers must pass a variable rather than a number.
    QCoreApplication(int &argc, char **argv);
    static void setOrganizationName(const QString &name);
    static void setApplicationName(const QString &name);
    static void setApplicationVersion(const QString &version);
    static QStringList arguments();
    static int exec();
};

class QGuiApplication : public QCoreApplication
{
public:
    QGuiApplication(int &argc, char **argv);
    static QString platformName();
};

class QApplication : public QGuiApplication
{
public:
    QApplication(int &argc, char **argv);
};
