/*
 * Keeps the table of Java classes and runs their members. Every lookup by name first makes sure
 * the built-in classes exist, then searches under the normalised name. A call copies the member
 * out under the class's lock and runs it after the lock is released, so a member may call or
 * redefine members of its own class. Missing members raise a JavaException named after the
 * matching Java error.
 */
#include "engine/java/JavaRegistry.h"

#include <atomic>
#include <unordered_map>

#include "engine/base/ProcessResetHooks.h"

namespace Engine {

// A restarted test process starts with the built-in classes only.
ENGINE_PROCESS_RESET_HOOK(&JavaRegistry::Reset);

namespace JavaDetail {
// Defines the classes every run starts with (JavaBridge.cpp).
void DefineBuiltIns();
}  // namespace JavaDetail

namespace {

// lock guards byName, and initLock guards initializing and the definition of the built-ins. Where
// both are needed initLock is taken first; the reverse order could deadlock.
struct Classes {
    std::mutex lock;
    std::unordered_map<std::string, std::shared_ptr<JavaClassDef>> byName;
    std::atomic<bool> builtIns{false};
    // Held while the built-in classes are defined; recursive, because defining them defines classes.
    std::recursive_mutex initLock;
    bool initializing = false;
};

// Built on first use, so it is ready even for callers that run during static initialisation.
Classes& TheClasses() {
    static Classes classes;
    return classes;
}

// The first caller defines the built-ins while other threads wait on initLock. DefineBuiltIns
// calls Define, which comes back here on the same thread; the recursive lock lets it in and
// initializing makes it return at once instead of recursing forever.
void EnsureBuiltIns() {
    Classes& c = TheClasses();
    if (c.builtIns.load()) return;
    std::lock_guard<std::recursive_mutex> init(c.initLock);
    if (c.builtIns.load() || c.initializing) return;
    c.initializing = true;
    try {
        JavaDetail::DefineBuiltIns();
    } catch (...) {
        // Clearing the flag lets the next lookup try again; classes defined before the failure
        // stay in the table.
        c.initializing = false;
        throw;
    }
    c.initializing = false;
    // Set last, because callers that read true skip initLock and expect the built-ins to be in
    // place.
    c.builtIns.store(true);
}

// Runs a member, turning foreign exceptions into the Java exception a Java caller would see.
template <class F>
JavaValue Guarded(F&& call) {
    try {
        // A JavaException passes through with its own text; the clause below wraps a
        // std::exception, so "bad index" becomes "java.lang.RuntimeException: bad index".
        return call();
    } catch (const JavaException&) {
        throw;
    } catch (const std::exception& e) {
        throw JavaException(std::string("java.lang.RuntimeException: ") + e.what());
    }
}

std::string Arguments(std::size_t n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); }

}  // namespace

// ---- instances ----

const std::string& JavaInstance::ClassName() const { return m_Class->Name(); }

JavaValue JavaInstance::GetField(const std::string& name) const {
    std::lock_guard<std::mutex> l(m_Lock);
    auto it = m_Fields.find(name);
    if (it == m_Fields.end())
        throw JavaException("java.lang.NoSuchFieldError: no field '" + name + "' in " + m_Class->Name());
    return it->second;
}

void JavaInstance::SetField(const std::string& name, JavaValue value) {
    std::lock_guard<std::mutex> l(m_Lock);
    // Creates the field if it is new, unlike SetStatic, which accepts only names already stored.
    m_Fields[name] = std::move(value);
}

JavaValue JavaInstance::Invoke(const std::string& method, std::span<const JavaValue> args) {
    return m_Class->Call(*this, method, args);
}

// ---- classes ----

JavaClassDef& JavaClassDef::StaticMethodRaw(const std::string& name, int argumentCount, StaticFn fn) {
    std::lock_guard<std::mutex> l(m_Lock);
    // The argument count is part of the key, so "log" with one argument and "log" with two are
    // separate entries.
    m_Statics[{name, argumentCount}] = std::move(fn);
    return *this;
}

JavaClassDef& JavaClassDef::MethodRaw(const std::string& name, int argumentCount, MethodFn fn) {
    std::lock_guard<std::mutex> l(m_Lock);
    m_Methods[{name, argumentCount}] = std::move(fn);
    return *this;
}

JavaClassDef& JavaClassDef::ConstructorRaw(int argumentCount, CtorFn fn) {
    std::lock_guard<std::mutex> l(m_Lock);
    m_Ctors[argumentCount] = std::move(fn);
    return *this;
}

JavaClassDef& JavaClassDef::StaticField(const std::string& name, JavaValue value) {
    std::lock_guard<std::mutex> l(m_Lock);
    m_FieldGetters.erase(name);
    m_StaticFields[name] = std::move(value);
    return *this;
}

JavaClassDef& JavaClassDef::StaticFieldGetter(const std::string& name, std::function<JavaValue()> getter) {
    std::lock_guard<std::mutex> l(m_Lock);
    // A name is either stored or computed. GetStatic looks at stored values first, so one left
    // behind would hide the getter.
    m_StaticFields.erase(name);
    m_FieldGetters[name] = std::move(getter);
    return *this;
}

JavaValue JavaClassDef::CallStatic(const std::string& name, std::span<const JavaValue> args) const {
    // A copy is called, not the stored function, because m_Lock is not recursive and a member
    // using its own class would deadlock under it. Changes a member makes to its by-value captures
    // are therefore lost after the call; lasting state belongs in a shared object.
    StaticFn fn;
    {
        std::lock_guard<std::mutex> l(m_Lock);
        auto it = m_Statics.find({name, static_cast<int>(args.size())});
        if (it != m_Statics.end()) fn = it->second;
    }
    if (!fn)
        throw JavaException("java.lang.NoSuchMethodError: no static method '" + name + "' with " +
                            Arguments(args.size()) + " in " + m_Name);
    return Guarded([&] { return fn(args); });
}

JavaValue JavaClassDef::Call(JavaInstance& self, const std::string& name, std::span<const JavaValue> args) const {
    MethodFn fn;
    {
        std::lock_guard<std::mutex> l(m_Lock);
        auto it = m_Methods.find({name, static_cast<int>(args.size())});
        if (it != m_Methods.end()) fn = it->second;
    }
    if (!fn)
        throw JavaException("java.lang.NoSuchMethodError: no method '" + name + "' with " + Arguments(args.size()) +
                            " in " + m_Name);
    return Guarded([&] { return fn(self, args); });
}

JavaRef JavaClassDef::Construct(std::span<const JavaValue> args) const {
    CtorFn fn;
    bool any;
    {
        std::lock_guard<std::mutex> l(m_Lock);
        any = !m_Ctors.empty();
        auto it = m_Ctors.find(static_cast<int>(args.size()));
        if (it != m_Ctors.end()) fn = it->second;
    }
    // With no constructors defined, zero arguments give a plain instance and two arguments fail.
    // Once a one-argument constructor exists, zero arguments fail as well.
    if (!fn && (any || !args.empty()))
        throw JavaException("java.lang.NoSuchMethodError: no constructor with " + Arguments(args.size()) + " in " +
                            m_Name);
    // An instance shares ownership of its class, which takes a shared_ptr to this object. The link
    // is weak so that a class does not keep itself alive.
    auto self = m_Self.lock();
    if (!self) throw JavaException("java.lang.NoClassDefFoundError: " + m_Name);
    auto instance = std::make_shared<JavaInstance>(self);
    // Guarded works with a JavaValue result, so an empty one is returned and ignored. If the
    // constructor throws, the caller gets no instance.
    if (fn) Guarded([&] {
            fn(*instance, args);
            return JavaValue();
        });
    return instance;
}

JavaValue JavaClassDef::GetStatic(const std::string& name) const {
    std::function<JavaValue()> getter;
    {
        std::lock_guard<std::mutex> l(m_Lock);
        auto it = m_StaticFields.find(name);
        // A stored value is copied under the lock, while a getter runs after it is released and
        // may read this class again.
        if (it != m_StaticFields.end()) return it->second;
        auto g = m_FieldGetters.find(name);
        if (g != m_FieldGetters.end()) getter = g->second;
    }
    if (!getter) throw JavaException("java.lang.NoSuchFieldError: no static field '" + name + "' in " + m_Name);
    return Guarded([&] { return getter(); });
}

void JavaClassDef::SetStatic(const std::string& name, JavaValue value) {
    std::lock_guard<std::mutex> l(m_Lock);
    // A computed field has no entry here, so trying to set one raises the same error as an unknown
    // name.
    if (m_StaticFields.find(name) == m_StaticFields.end())
        throw JavaException("java.lang.NoSuchFieldError: no settable static field '" + name + "' in " + m_Name);
    m_StaticFields[name] = std::move(value);
}

// ---- registry ----

std::string JavaRegistry::NormalName(const std::string& className) {
    std::string s = className;
    for (char& c : s)
        if (c == '/') c = '.';
    return s;
}

JavaClassDef& JavaRegistry::Define(const std::string& className) {
    EnsureBuiltIns();
    std::string name = NormalName(className);
    Classes& c = TheClasses();
    std::lock_guard<std::mutex> l(c.lock);
    auto& slot = c.byName[name];
    // An existing class is returned with its members intact, so separate callers can add to the
    // same class.
    if (!slot) {
        slot = std::make_shared<JavaClassDef>(name);
        slot->m_Self = slot;
    }
    return *slot;  // classes are never freed while defined; Remove only drops the registry's hold
}

std::shared_ptr<JavaClassDef> JavaRegistry::Find(const std::string& className) {
    EnsureBuiltIns();
    Classes& c = TheClasses();
    std::lock_guard<std::mutex> l(c.lock);
    auto it = c.byName.find(NormalName(className));
    // The caller shares ownership, so a class it has found stays usable after Remove or Reset.
    return it == c.byName.end() ? nullptr : it->second;
}

bool JavaRegistry::Remove(const std::string& className) {
    EnsureBuiltIns();
    Classes& c = TheClasses();
    std::lock_guard<std::mutex> l(c.lock);
    return c.byName.erase(NormalName(className)) > 0;
}

void JavaRegistry::Reset() {
    Classes& c = TheClasses();
    std::lock_guard<std::recursive_mutex> init(c.initLock);
    {
        // This scope must end before EnsureBuiltIns, whose Define calls take the same
        // non-recursive lock. initLock stays held, and can be taken again by this thread.
        std::lock_guard<std::mutex> l(c.lock);
        c.byName.clear();
    }
    c.builtIns.store(false);
    EnsureBuiltIns();
}

}  // namespace Engine
