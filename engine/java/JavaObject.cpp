/*
 * Implements the parts of the Java handles that need no templates: wrapping a C++ action as a
 * Runnable, wrapping a returned reference, and the checks that raise a JavaException before a null
 * handle is used.
 */
#include "engine/java/JavaObject.h"

namespace Engine {
namespace {

// The proxy class behind every JavaRunnable; not in the registry, so no Java-side name can reach it.
std::shared_ptr<JavaClassDef> RunnableClass() {
    static std::shared_ptr<JavaClassDef> type = [] {
        auto t = std::make_shared<JavaClassDef>("java.lang.Runnable");
        t->Method("run", [](JavaInstance& self) {
            // The local shared_ptr keeps the action alive while it runs, even if the instance's
            // state is replaced meanwhile.
            auto action = self.State<std::function<void()>>();
            if (action && *action) (*action)();
        });
        return t;
    }();
    return type;
}

}  // namespace

namespace JavaDetail {

std::shared_ptr<JavaClassDef> RequireClass(const std::string& className) {
    auto c = JavaRegistry::Find(className);
    if (!c) throw JavaException("java.lang.ClassNotFoundException: " + JavaRegistry::NormalName(className));
    return c;
}

}  // namespace JavaDetail

JavaRunnable::JavaRunnable(std::function<void()> action) {
    // Built directly because Construct needs the self pointer that only JavaRegistry::Define sets,
    // and this class never goes through Define.
    m_Ref = std::make_shared<JavaInstance>(RunnableClass());
    m_Ref->SetState(std::make_shared<std::function<void()>>(std::move(action)));
}

JavaObject JavaObject::FromRef(JavaRef ref) {
    JavaObject o;
    if (ref) {
        // Shares ownership with the instance while pointing at its class, so it must be made
        // before ref is moved from.
        o.m_Class = std::shared_ptr<const JavaClassDef>(ref, &ref->Class());
        o.m_Object = std::move(ref);
    }
    return o;
}

std::string JavaObject::ClassName() const { return m_Class ? m_Class->Name() : std::string(); }

void JavaObject::RequireObject() const {
    if (!m_Object) throw JavaException("java.lang.NullPointerException: the Java object is null");
}

void JavaObject::RequireClassHandle() const {
    if (!m_Class) throw JavaException("java.lang.NullPointerException: the Java class is null");
}

JavaClass::JavaClass(const std::string& className) {
    JavaBridge::RequireAvailable();
    m_Class = JavaDetail::RequireClass(className);
}

}  // namespace Engine
