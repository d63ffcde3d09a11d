#pragma once
// Listener classes shared by the tests of this folder; registered in EventsTestTypes_test.cpp.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/reflect/Box.h"
#include "engine/reflect/LayerMask.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/ObjectFields.h"

namespace EventsTest {

// Every listener call appends one line here, in call order.
std::vector<std::string>& CallLog();
void ClearCallLog();

// "<Kind>: <message>" of the engine exception that f raises, or "no exception".
std::string MessageOf(const std::function<void()>& f);

enum class Mode : int32_t { First = 1, Second = 2, Third = 3 };

class Image : public Engine::Object {
public:
    explicit Image(std::string name = "image") : Object(std::move(name)) {}
};

class Sprite : public Engine::Object {
public:
    explicit Sprite(std::string name = "sprite") : Object(std::move(name)) {}
};

// The base of Target: one private and one public method, both found from Target.
class TargetBase : public Engine::Object {
public:
    explicit TargetBase(std::string name) : Object(std::move(name)) {}
    void Inherited(int32_t v);

private:
    ENGINE_REFLECTION_ACCESS;
    void Secret(int32_t v);
    void Accept(int32_t v);
};

class Target : public TargetBase {
public:
    explicit Target(std::string name = "target") : TargetBase(std::move(name)) {}

    void NoArgs();
    void OnInt(int32_t v);
    void OnOtherInt(int32_t v);
    void OnFloat(float v);
    void OnString(std::string v);
    void OnConstString(const std::string& v);
    void OnBool(bool v);
    void OnVector2(Engine::Vector2 v);
    void OnVector2Int(Engine::Vector2Int v);
    void OnVector3(Engine::Vector3 v);
    void OnVector3Int(Engine::Vector3Int v);
    void OnVector4(Engine::Vector4 v);
    void OnLayerMask(Engine::LayerMask v);
    void OnColor(Engine::Color v);
    void OnMode(Mode m);
    void OnImage(Image* image);
    void OnImageRef(Engine::Ref<Image> image);
    void OnAnyObject(Engine::Object* object);
    // A parameter of the root object type: method selection takes any argument for it.
    void Accept(Engine::Box value);
    void TakesObject(Engine::Box value);
    void Overloaded();
    void Overloaded(int32_t v);
    void Pair(int32_t a, bool b);
    void TwoInts(int32_t a, int32_t b);
    void Three(int32_t a, bool b, float c);
    void Mixed(int32_t a, int32_t b, std::string c);
    void Ten(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
             int32_t a8, int32_t a9);
    void Eleven(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                int32_t a8, int32_t a9, int32_t a10);
    void Throws();
    void Unregistered(int32_t v);

    static void StaticNoArgs();
};

// A plain class (not an engine object) with a registered method.
class Plain {
public:
    void OnInt(int32_t v);
};

}  // namespace EventsTest
