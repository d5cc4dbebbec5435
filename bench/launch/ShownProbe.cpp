// A generic Qt plugin loaded into a launched program (QT_QPA_GENERIC_PLUGINS): once every
// window named in QUENLO_PROBE_WINDOWS has been exposed and painted, it writes "shown" to the
// descriptor in QUENLO_PROBE_FD and ends the process, so a benchmark times a real launch of
// an unchanged program.
#include <QApplication>
#include <QGenericPlugin>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <set>
#include <unistd.h>

namespace {

class ShownWatcher : public QObject {
public:
    ShownWatcher() {
        const QString names = qEnvironmentVariable("QUENLO_PROBE_WINDOWS");
        for (const QString &name : names.split(u',', Qt::SkipEmptyParts))
            waiting_.insert(name);
        fd_ = qEnvironmentVariableIntValue("QUENLO_PROBE_FD");
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Expose || waiting_.empty())
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || !window->isExposed())
            return false;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->windowHandle() == window)
                waiting_.erase(widget->objectName());
        // The expose event paints the window; the report follows once it has.
        if (waiting_.empty())
            QTimer::singleShot(0, this, [this] {
                const char line[] = "shown\n";
                if (fd_ > 0)
                    (void)!::write(fd_, line, sizeof line - 1);
                ::_exit(0);
            });
        return false;
    }

private:
    std::set<QString> waiting_;
    int fd_ = 0;
};

} // namespace

class ShownProbe : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "shown_probe.json")
public:
    QObject *create(const QString &, const QString &) override { return new ShownWatcher; }
};

#include "ShownProbe.moc"
