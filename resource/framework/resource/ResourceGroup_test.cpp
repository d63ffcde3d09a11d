#include "resource/framework/resource/ResourceGroup.h"

#include <gtest/gtest.h>

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

namespace {
ResourceName Name(const std::string& name, const std::string& rawName = std::string()) {
    return ResourceName(name, rawName.empty() ? name : rawName, std::nullopt, "dat");
}
}  // namespace

// Names are kept unsorted until read: reads must still see them ordered, once each, with the first of a
// repeated name kept, also when names arrive after a read.
TEST(ResourceGroupTest, NamesReadOrderedAndOnceWhateverTheOrderAdded) {
    ResourceGroup group("g", std::make_shared<ResourceInfoTable>());
    group.AddResource(Name("c"), 1, 1);
    group.AddResource(Name("a", "first"), 2, 2);
    group.AddResource(Name("b"), 3, 3);
    group.AddResource(Name("a", "second"), 4, 4);
    EXPECT_EQ(group.GetResourceNames(), (std::vector<std::string>{"a.dat", "b.dat", "c.dat"}));
    EXPECT_TRUE(group.HasResource(Name("b")));
    EXPECT_FALSE(group.HasResource(Name("d")));

    group.AddResource(Name("d"), 5, 5);
    group.AddResource(Name("a", "third"), 6, 6);
    group.AddResource(Name("0"), 7, 7);
    EXPECT_EQ(group.TotalCount(), 5);
    EXPECT_TRUE(group.HasResource(Name("d")));
    EXPECT_EQ(group.TotalLength(), 28);
    const std::vector<ResourceName> names = group.InternalGetResourceNames();
    std::vector<std::string> full;
    for (const ResourceName& n : names) full.push_back(n.FullName());
    EXPECT_EQ(full, (std::vector<std::string>{"0.dat", "a.dat", "b.dat", "c.dat", "d.dat"}));
    EXPECT_EQ(names[1].RawName(), "first");
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
