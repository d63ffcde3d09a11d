#include "engine/net/WebForm.h"

#include <gtest/gtest.h>

#include "engine/net/WebUtility.h"

using Engine::WebForm;
using Engine::WebUtility::EscapeUrl;
using Engine::WebUtility::UnescapeUrl;

TEST(WebUtility, EscapingKeepsOnlyUnreservedCharacters) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b", "a+b"},
        {"a+b", "a%2Bb"},
        {"k=v&x", "k%3Dv%26x"},
        {"é", "%C3%A9"},
        {std::string("\0\n", 2), "%00%0A"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeUrl(c.in), c.out) << c.in;
        EXPECT_EQ(UnescapeUrl(c.out), c.in) << c.out;
    }
    EXPECT_EQ(UnescapeUrl("100%"), "100%");    // a lone '%' stays
    EXPECT_EQ(UnescapeUrl("%zz%4"), "%zz%4");
    EXPECT_EQ(UnescapeUrl("%c3%a9"), "é");     // lower-case hex too
}

TEST(WebForm, TextFieldsEncodeAsUrlEncodedPairs) {
    WebForm form;
    form.AddField("a", "1 2");
    form.AddField("b&c", "x=y");
    form.AddField("n", -5);
    auto data = form.Data();
    EXPECT_EQ(std::string(data.begin(), data.end()), "a=1+2&b%26c=x%3Dy&n=-5");
    EXPECT_EQ(form.ContentType(), "application/x-www-form-urlencoded");
    EXPECT_TRUE(WebForm().Data().empty());
}

TEST(WebForm, ABinaryFieldMakesAMultipartBodyWithItsBoundary) {
    WebForm form;
    form.AddField("t", "v");
    form.AddBinaryData("f", {1, 2, 3});
    std::string type = form.ContentType();
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u);
    std::string boundary = type.substr(type.find('=') + 1);
    auto data = form.Data();
    std::string body(data.begin(), data.end());
    EXPECT_EQ(body.rfind("--" + boundary + "\r\n", 0), 0u);
    EXPECT_NE(body.find("name=\"f\"; filename=\"file.dat\"\r\nContent-Type: application/octet-stream\r\n\r\n\1\2\3\r\n"),
              std::string::npos);
    EXPECT_NE(body.find("--" + boundary + "--\r\n"), std::string::npos);
    WebForm other;
    other.AddBinaryData("f", {});
    EXPECT_NE(other.ContentType(), type) << "boundaries are drawn per form";

    WebForm quoted;
    quoted.AddBinaryData("a\"b", {}, "x\r\ny");
    auto q = quoted.Data();
    std::string qs(q.begin(), q.end());
    EXPECT_NE(qs.find("name=\"a%22b\"; filename=\"x%0D%0Ay\""), std::string::npos) << "quotes and breaks cannot end the header";
}
