// Window class registry: class names, compared without regard to case, to what makes and
// serves their windows.
#include "platform/internal/window_factory.h"

#include <QHash>
#include <QString>
#include <memory>

namespace {

// A null name and "" share one key; lower-casing makes "Edit" and "EDIT" the same class.
QString Key(const char* className) {
    return QString::fromLatin1(className ? className : "").toLower();
}

QHash<QString, std::shared_ptr<WindowClassInfo>>& Classes() {
    static QHash<QString, std::shared_ptr<WindowClassInfo>> classes;
    return classes;
}

}  // namespace

// Registering a name again replaces its entry and frees the earlier info, so a pointer from
// FindWindowClassInfo holds only until then. The shared pointer keeps the info at one address
// while the table grows.
void RegisterWindowClassInfo(const char* className, const WindowClassInfo& info) {
    Classes().insert(Key(className), std::make_shared<WindowClassInfo>(info));
}

void RegisterWindowFactory(const char* className, WindowFactory factory, ClassProc proc) {
    WindowClassInfo info;
    info.factory = factory;
    info.proc = proc;
    RegisterWindowClassInfo(className, info);
}

const WindowClassInfo* FindWindowClassInfo(const char* className) {
    auto it = Classes().constFind(Key(className));
    return it == Classes().constEnd() ? nullptr : it->get();
}

WindowFactory FindWindowFactory(const char* className) {
    const WindowClassInfo* info = FindWindowClassInfo(className);
    return info ? info->factory : nullptr;
}
