#pragma once
// The first test module: a component type and a value other modules link against.
#include <cstdint>

#include "engine/core/Component.h"

namespace CodeloadTest {

class Spinner : public Engine::Component {
public:
    int32_t m_Speed = 0;
    template <class V>
    void VisitFields(V& v) {
        v.Field("m_Speed", m_Speed);
    }
};

}  // namespace CodeloadTest

extern "C" {
// Defined by module A; module B calls it.
int CodeloadTestModuleAValue();
// The speed of a component when it is a Spinner; -1 otherwise.
int CodeloadTestSpinnerSpeed(const Engine::Component* component);
// Defined by the program that loads the modules: the "game hook" the initialisers fill.
void CodeloadTestRecord(const char* text);
}
