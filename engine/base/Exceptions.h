/*
 * Defines a tree of exception types rooted in one class over std::runtime_error, so a handler can
 * catch a single kind, a family such as IOException, or everything. The message is fixed at
 * construction and travels up to the standard base, while the kind's name comes from a virtual
 * call. Plain kinds are stamped out by a macro; argument failures that carry a parameter name are
 * written by hand below it.
 */
#pragma once
// The failure kinds the system raises. Each carries the exact message text the caller sees and the
// kind's name, so logs and reports can say e.g. "ArgumentNullException: Value cannot be null."
#include <stdexcept>
#include <string>

namespace Engine {

// Root of every failure the engine and the system raise.
class Exception : public std::runtime_error {
public:
    // Catch these by reference: catching by value as a base type slices the object, and TypeName
    // then reports the base kind.
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    // The pointer belongs to the exception object, so copy the text if it must outlive the
    // handler.
    const char* Message() const noexcept { return what(); }
    // The kind's name without namespace, as "ArgumentException".
    virtual const char* TypeName() const noexcept { return "Exception"; }
};

// The class name is turned into the TypeName string, so the two cannot drift apart. Base must
// already be defined and accept a message string, which is why the order of the list below
// matters.
#define ENGINE_DECLARE_EXCEPTION(Name, Base, DefaultMessage)                                   \
    class Name : public Base {                                                                 \
    public:                                                                                    \
        Name() : Base(DefaultMessage) {}                                                       \
        explicit Name(const std::string& message) : Base(message) {}                           \
        const char* TypeName() const noexcept override { return #Name; }                       \
    };

// Parents come before the kinds built on them, as IOException does before EndOfStreamException.
// Changing a kind's base changes which existing catch clauses receive it.
ENGINE_DECLARE_EXCEPTION(SystemException, Exception, "System error.")
ENGINE_DECLARE_EXCEPTION(ArgumentException, SystemException, "Value does not fall within the expected range.")
ENGINE_DECLARE_EXCEPTION(InvalidOperationException, SystemException, "Operation is not valid due to the current state of the object.")
ENGINE_DECLARE_EXCEPTION(NullReferenceException, SystemException, "Object reference not set to an instance of an object.")
ENGINE_DECLARE_EXCEPTION(FormatException, SystemException, "One of the identified items was in an invalid format.")
ENGINE_DECLARE_EXCEPTION(IndexOutOfRangeException, SystemException, "Index was outside the bounds of the array.")
ENGINE_DECLARE_EXCEPTION(InvalidCastException, SystemException, "Specified cast is not valid.")
ENGINE_DECLARE_EXCEPTION(KeyNotFoundException, SystemException, "The given key was not present in the dictionary.")
ENGINE_DECLARE_EXCEPTION(NotSupportedException, SystemException, "Specified method is not supported.")
ENGINE_DECLARE_EXCEPTION(OverflowException, SystemException, "Arithmetic operation resulted in an overflow.")
ENGINE_DECLARE_EXCEPTION(IOException, SystemException, "I/O error occurred.")
ENGINE_DECLARE_EXCEPTION(EndOfStreamException, IOException, "Unable to read beyond the end of the stream.")
ENGINE_DECLARE_EXCEPTION(FileNotFoundException, IOException, "Unable to find the specified file.")
ENGINE_DECLARE_EXCEPTION(CryptographicException, SystemException, "Error occurred during a cryptographic operation.")
ENGINE_DECLARE_EXCEPTION(ObjectDisposedException, InvalidOperationException, "Cannot access a disposed object.")

#undef ENGINE_DECLARE_EXCEPTION

// Argument failures name the parameter the way callers expect to read it:
// "<message> (Parameter '<name>')".
class ArgumentNamedException : public ArgumentException {
public:
    // With "Value cannot be null." and "target" the message becomes "Value cannot be null.
    // (Parameter 'target')". An empty name leaves the message unchanged.
    ArgumentNamedException(const std::string& message, const std::string& paramName)
        : ArgumentException(paramName.empty() ? message : message + " (Parameter '" + paramName + "')"),
          m_ParamName(paramName) {}
    // Empty when the failure was raised without a parameter name.
    const std::string& ParamName() const noexcept { return m_ParamName; }

private:
    std::string m_ParamName;
};

class ArgumentNullException : public ArgumentNamedException {
public:
    ArgumentNullException() : ArgumentNamedException("Value cannot be null.", "") {}
    // A single string is the parameter name here, not the message as in the kinds made by the
    // macro. Passing message text would put it inside the "(Parameter '...')" suffix.
    explicit ArgumentNullException(const std::string& paramName)
        : ArgumentNamedException("Value cannot be null.", paramName) {}
    // The name comes first and the message second, the reverse of the base constructor. Both are
    // strings, so the compiler will not notice a swap.
    ArgumentNullException(const std::string& paramName, const std::string& message)
        : ArgumentNamedException(message, paramName) {}
    // Needed in each derived class, since without it the inherited name "ArgumentException" would
    // be reported.
    const char* TypeName() const noexcept override { return "ArgumentNullException"; }
};

// Follows the same constructor rules as ArgumentNullException: a lone string names the parameter,
// and with two strings the name goes first.
class ArgumentOutOfRangeException : public ArgumentNamedException {
public:
    ArgumentOutOfRangeException()
        : ArgumentNamedException("Specified argument was out of the range of valid values.", "") {}
    explicit ArgumentOutOfRangeException(const std::string& paramName)
        : ArgumentNamedException("Specified argument was out of the range of valid values.", paramName) {}
    ArgumentOutOfRangeException(const std::string& paramName, const std::string& message)
        : ArgumentNamedException(message, paramName) {}
    const char* TypeName() const noexcept override { return "ArgumentOutOfRangeException"; }
};

}  // namespace Engine
