/*
 * Checks KrRichText from source text to screen: the parser turns link and inline-object tags into
 * display text plus tag records, and the mesh, the click boxes and the inline objects are then
 * checked against those records. The fixture keeps one label on an active scene object, and Mesh()
 * forces a rebuild before geometry is read. Geometry tests sit on RichTextModes and run with
 * invisible vertices generated and without them. Expected positions follow from a rectangle
 * centred on the origin and from the letter width, 10 units at font size 20.
 */
#include "ui/kr/text/KrRichText.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/events/EventData.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/text/GraphicsTesting.h"

namespace Travok::UI::KrGUI {
namespace {

using Engine::GraphicsTesting::UiScene;

class RichText : public ::testing::Test {
protected:
    void SetUp() override {
        object = scene.Child("Rich", {0, 0}, {200, 100});
        // The font and size are set while the object is inactive, so both are in place before the
        // label is activated.
        object->SetActive(false);
        rich = object->AddComponent<KrRichText>();
        rich->SetFont(Engine::Font::GetDefault());
        rich->SetFontSize(20);
        object->SetActive(true);
    }
    // Tests below add lambdas that refer to their own locals to the class-wide template events, so
    // no handler may stay registered once a test has ended.
    void TearDown() override { KrRichText::Reset(); }
    // Marks the label dirty first, so a call rebuilds the mesh even when the text has not changed.
    const Engine::UIMesh& Mesh() {
        rich->SetAllDirty();
        scene.Update();
        return rich->canvasRenderer()->GetMesh();
    }
    // Indices count vertices, four to a display character, with an inclusive end: the b of "abc"
    // is character 1 and covers 4 to 7.
    struct Seg {
        std::string param;
        int32_t start, end;
        bool operator==(const Seg&) const = default;
    };
    std::vector<Seg> Segments() const {
        std::vector<Seg> out;
        for (const HrefTagInfo& h : rich->hrefTagInfos()) out.push_back({h.param, h.startIndex, h.endIndex});
        return out;
    }
    // A screen point for a local point of the text (the canvas's screen space maps 1:1 around its centre).
    void ClickAt(Engine::Vector2 local) {
        // The offset is the canvas centre in screen units: the local point (-85, 40) becomes (115,
        // 190).
        Engine::PointerEventData e;
        e.button = Engine::PointerEventData::InputButton::Left;
        e.position = local + Engine::Vector2(200, 150);
        rich->OnPointerClick(e);
    }
    UiScene scene;
    Engine::Ref<Engine::SceneObject> object;
    Engine::Ref<KrRichText> rich;
};

TEST_F(RichText, ParseTable) {
    struct Case {
        std::string source, display;
        std::vector<Seg> segments;
        size_t objects;
    };
    // Tags that parse leave the display text, refused ones stay as typed. An object becomes a quad
    // with size h * s and width w / h, so w=40 h=20 s=2 gives 40 and 2; without w and h the font
    // size of 20 is used. An inner link splits the outer one into a segment before and one after
    // it. In the last link row the quad tag's 23 characters fill vertices 8 to 99, and an empty
    // segment, 100 to 99, follows.
    const Case cases[] = {
        {"a<href=x>b</href>c", "abc", {{"x", 4, 7}}, 0},
        {"a<href=x>b", "a<href=x>b", {}, 0},
        {"<href=a>x<href=b>y</href>z</href>", "xyz", {{"a", 0, 3}, {"b", 4, 7}, {"a", 8, 11}}, 0},
        {"<HREF=q>k</HREF>", "k", {{"q", 0, 3}}, 0},
        {"</href>a<href=p>b</href>", "</href>a<href=p>b</href>", {}, 0},
        {"<p=star w=40 h=20/>", "<quad size=20 width=2/>", {}, 1},
        {"<p=star w=40 h=20 s=2/>", "<quad size=40 width=2/>", {}, 1},
        {"<p=star w=4x0/>", "<p=star w=4x0/>", {}, 0},
        {"<p=star w/>", "<p=star w/>", {}, 0},
        {"<p= w=3/>", "<p= w=3/>", {}, 0},
        {"<p=star w=40", "<p=star w=40", {}, 0},
        {"<p=a w=NaN/>", "<p=a w=NaN/>", {}, 0},
        {"<p=a w=Infinity/>", "<p=a w=Infinity/>", {}, 0},
        {"<p=a h=0/>", "<p=a h=0/>", {}, 0},
        {"<p=a w=-3/>", "<p=a w=-3/>", {}, 0},
        {"<p=a h=1e30 s=1e30/>", "<p=a h=1e30 s=1e30/>", {}, 0},
        {"<p=a w=1e-30 h=1e30/>", "<p=a w=1e-30 h=1e30/>", {}, 0},
        {"<p=a w=+1.5e1 h=10/>", "<quad size=10 width=1.5/>", {}, 1},
        {"<href=L>ab<p=a/></href>", "ab<quad size=20 width=1/>", {{"L", 0, 7}, {"L", 8, 4 * 25 - 1}, {"L", 100, 99}}, 1},
        {"", "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(rich->Parse(c.source), c.display);
        EXPECT_EQ(Segments(), c.segments);
        EXPECT_EQ(rich->templateTagInfos().size(), c.objects);
    }
    rich->Parse("<p=icons/gold w=40 h=20 s=1.5/>");
    ASSERT_EQ(rich->templateTagInfos().size(), 1u);
    EXPECT_EQ(rich->templateTagInfos()[0].path, "icons/gold");
    // The shown height is h * s, 20 * 1.5.
    EXPECT_FLOAT_EQ(rich->templateTagInfos()[0].showHeight(), 30);
}

TEST_F(RichText, DefaultSizesFromAZeroFontSizeAreRefused) {
    // The tag names no size, so the font size is used. At 0 the object would have no height, which
    // is refused like the h=0 row of the table.
    rich->SetFontSize(0);
    EXPECT_EQ(rich->Parse("<p=a/>"), "<p=a/>");
}

TEST_F(RichText, HostileSourcesParseLiterally) {
    // 4000 copies of an 11-character piece and 6 more characters make 44,006. A parser that walked
    // to the far end again from each opening would do work growing with the square of that length.
    std::string hostile;
    // every opening's key walk runs into the same bad number at the end
    for (int i = 0; i < 4000; ++i) hostile += "<href=<p=a ";
    hostile += "w=zz/>";
    const std::string display = rich->Parse(hostile);
    EXPECT_EQ(display, hostile);
    EXPECT_TRUE(rich->templateTagInfos().empty());
}

class RichTextModes : public RichText, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // The base set-up creates rich, so it has to run before the mode is applied.
        RichText::SetUp();
        rich->SetGenerateInvisibleVertices(GetParam());
    }
};

TEST_P(RichTextModes, ClickOnALinkInvokesItsParameterAndLogsIt) {
    rich->SetrichText("a<href=x>b</href>c");
    Mesh();
    std::vector<std::string> clicks;
    rich->onClick().AddListener([&](std::string p) { clicks.push_back(p); });
    ASSERT_EQ(rich->hrefTagInfos().size(), 1u);
    ASSERT_EQ(rich->hrefTagInfos()[0].boxes.size(), 1u);
    const Engine::Rect box = rich->hrefTagInfos()[0].boxes[0];
    // b is the second quad in both modes: its corners are the box
    const Engine::UIMesh& m = rich->canvasRenderer()->GetMesh();
    // Vertex 4 is the quad's upper-left corner and vertex 6 its lower-right one.
    EXPECT_FLOAT_EQ(box.XMin(), m.vertices[4].x);
    EXPECT_FLOAT_EQ(box.XMax(), m.vertices[6].x);
    EXPECT_FLOAT_EQ(box.YMax(), m.vertices[4].y);
    EXPECT_FLOAT_EQ(box.YMin(), m.vertices[6].y);
    EXPECT_FLOAT_EQ(box.width, 10);
    EXPECT_FLOAT_EQ(box.XMin(), -90);  // upper-left in a rectangle from (-100, -50)
    Engine::LogCapture log;
    // The link's box spans -90 to -80, so -85 hits it, while -95 falls on the letter before it.
    ClickAt({-85, 40});
    ClickAt({-95, 40});  // on a: nothing
    EXPECT_EQ(clicks, std::vector<std::string>{"x"});
    EXPECT_TRUE(log.Contains("x"));
}

TEST_P(RichTextModes, ALinkWrappingOverTwoLinesHasTwoBoxes) {
    // A line of 100 units holds ten letters. "aaaaaa bbb" fills it exactly, so "cc" wraps and the
    // link needs a second box, starting at the left edge, -50.
    rich->rectTransform()->SetSizeDelta({100, 100});
    rich->SetrichText("aaaaaa <href=w>bbb cc</href>");
    Mesh();
    ASSERT_EQ(rich->hrefTagInfos().size(), 1u);
    const auto& boxes = rich->hrefTagInfos()[0].boxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FLOAT_EQ(boxes[0].YMax() - boxes[1].YMax(), 20);
    EXPECT_FLOAT_EQ(boxes[1].XMin(), -50);
}

TEST_P(RichTextModes, InlineObjectsArePlacedAndLinesRaised) {
    struct Case {
        KrRichText::LineAlignment alignment;
        float raise;  // of the 30-unit text line beside a 60-unit object
    };
    // The raise is the 60 - 30 = 30 units of slack times 0, a half or 1. Down has to stay first,
    // because its pass records the height the other two are measured from.
    const Case cases[] = {{KrRichText::LineAlignment::Down, 0},
                          {KrRichText::LineAlignment::Mid, 15},
                          {KrRichText::LineAlignment::Up, 30}};
    float down = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        rich->SetlineAlignment(c.alignment);
        rich->SetFontSize(30);
        // Each pass uses the same source, so clearing it first makes the next call a real change
        // of text.
        rich->SetrichText("");
        rich->SetrichText("x<p=a w=60 h=60/>");
        const Engine::UIMesh& m = Mesh();
        ASSERT_EQ(rich->templateTagInfos().size(), 1u);
        EXPECT_TRUE(rich->templateTagInfos()[0].used);
        ASSERT_GE(m.vertices.size(), 8u);
        if (c.alignment == KrRichText::LineAlignment::Down) down = m.vertices[0].y;
        EXPECT_FLOAT_EQ(m.vertices[0].y - down, c.raise);
        // the object's corners keep no texture
        const int32_t start = GetParam() ? rich->templateTagInfos()[0].startIndex
                                         : rich->templateTagInfos()[0].overrideStartIndex;
        // Which index finds the object's quad depends on the mode: startIndex with invisible
        // vertices generated, overrideStartIndex without them.
        EXPECT_EQ(m.uv[static_cast<std::size_t>(start)], Engine::Vector2(0, 0));
    }
}

TEST_P(RichTextModes, ObjectsAreRequestedAtTheirQuadAndGivenBackFirst) {
    std::vector<std::string> log;
    // Both get handlers run for a request, but this one alone writes to the log, so one "get gold"
    // stands for one request.
    KrRichText::OnGetTemplate().Add([&](const std::string& path, Engine::Ref<Engine::SceneObject>& out) {
        log.push_back("get " + path);
        out = Engine::SceneObject::Create("first");
    });
    KrRichText::OnGetTemplate().Add([&](const std::string&, Engine::Ref<Engine::SceneObject>& out) {
        out = Engine::SceneObject::Create("Obj");  // the last handler's answer counts
        out->AddComponent<Engine::RectTransform>();
    });
    KrRichText::OnReleaseTemplate().Add([&](const Engine::Ref<Engine::SceneObject>& o) {
        log.push_back("release " + o->Name());
        Engine::Object::DestroyImmediate(o);
    });
    rich->SetrichText("ab<p=gold w=20 h=20 s=2/>");
    Mesh();
    rich->DrawTag();
    ASSERT_EQ(rich->showTemplates().size(), 1u);
    const Engine::Ref<Engine::SceneObject> shown = rich->showTemplates()[0];
    EXPECT_EQ(shown->Name(), "Obj");
    EXPECT_EQ(shown->GetTransform()->LocalScale(), Engine::Vector3(2, 2, 2));
    EXPECT_EQ(shown->GetTransform()->LocalPosition(), rich->templateTagInfos()[0].pos);
    // the quad: 40 units square after "ab" (20 units) at the top-left: centre (-60, 30)
    EXPECT_FLOAT_EQ(rich->templateTagInfos()[0].pos.x, -60);
    rich->DrawTag();  // nothing changed: nothing asked
    EXPECT_EQ(log, std::vector<std::string>{"get gold"});
    // A rebuild makes the next DrawTag start over even with the same source. The log proves the
    // order: the shown object is given back before a new one is requested.
    Mesh();
    rich->DrawTag();
    EXPECT_EQ(log, (std::vector<std::string>{"get gold", "release Obj", "get gold"}));
}

TEST_P(RichTextModes, AnObjectCutOffByOverflowIsNotUsed) {
    // Four letters fit across 40 units, so "cd" wraps, and a height of 20 has room for one line.
    // The object comes after "cd" and is cut off with it.
    rich->rectTransform()->SetSizeDelta({40, 20});
    int asked = 0;
    KrRichText::OnGetTemplate().Add([&](const std::string&, Engine::Ref<Engine::SceneObject>&) { ++asked; });
    rich->SetrichText("ab cd <p=a w=10 h=10/>");
    Mesh();
    rich->DrawTag();
    ASSERT_EQ(rich->templateTagInfos().size(), 1u);
    EXPECT_FALSE(rich->templateTagInfos()[0].used);
    EXPECT_EQ(asked, 0);
}

INSTANTIATE_TEST_SUITE_P(BothGeneratorModes, RichTextModes, ::testing::Bool());

TEST_F(RichText, SetNumberReparses) {
    rich->Setduration(0);
    rich->SetnumberMode(true);
    // KrText::Set shows a first value directly, even in number mode. A plain number holds no tags,
    // so the source and the display text must be equal.
    rich->Set(12);
    EXPECT_EQ(rich->richText(), rich->text());
}

}  // namespace
}  // namespace Travok::UI::KrGUI
