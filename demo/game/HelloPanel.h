#pragma once
// The demo's UI template: a panel whose click event carries a stored listener, bound by method name to the
// greeter below it when the event is first invoked.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "ui/events/SerialEvent2.h"

namespace DemoGame {

class Greeter : public Engine::Component {
public:
    // Registered, so stored listeners may name it.
    void Greet(std::string who);
    int32_t Greetings() const noexcept { return m_Greetings; }
    const std::string& LastGreeting() const noexcept { return m_Last; }

private:
    int32_t m_Greetings = 0;
    std::string m_Last;
};

class HelloPanel : public Engine::Component {
public:
    class ClickEvent : public Travok::UI::KrEvents::SerialEvent2<> {};
    ClickEvent m_OnClick;

    template <class V>
    void VisitFields(V& v) {
        v.Field("m_OnClick", m_OnClick);
    }
};

}  // namespace DemoGame
