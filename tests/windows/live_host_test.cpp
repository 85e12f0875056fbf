// The live design source in one process: the test server's objects handed straight to the
// IDispatch provider, so every host call is a real IDispatch call but nothing is marshalled.

#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>

#include <sstream>

#include "cli/cli_app.h"
#include "design/snapshot_loader.h"
#include "design/snapshot_writer.h"
#include "design/win/dispatch_design.h"
#include "golden_case.h"
#include "served_design.h"

namespace {

using namespace corvane;
using namespace corvane::testing_support;

class LiveGolden : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { EnterScratchDirectory(); }
    ComApartment com;
};

TEST_P(LiveGolden, ExportFromTheServedDesignMatchesExpectedFiles) {
    ServedDesign served(GoldenDesign(GetParam()));
    ExpectGolden(GetParam(), RunGoldenCase(GetParam(), "golden-out", served.Attach()));
}

// live -> snapshot -> export gives the files of live -> export.
TEST_P(LiveGolden, SnapshotOfTheServedDesignExportsTheSameFiles) {
    ServedDesign served(GoldenDesign(GetParam()));
    std::ostringstream err, out;
    cli::CliEnvironment env;
    env.attachToHost = served.Attach();
    const std::string snapshot = "live-snapshot.json";
    ASSERT_EQ(cli::RunCli({"snapshot", snapshot}, out, err, env), cli::kExitOk) << err.str();
    ExpectGolden(GetParam(), RunGoldenCase(GetParam(), "golden-out", [&] {
        return std::unique_ptr<design::Application>(design::LoadSnapshot(snapshot));
    }));
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveGolden, testing::ValuesIn(ListGoldenCases()),
                         [](const testing::TestParamInfo<std::string>& param) { return GoldenTestName(param.param); });

// Calls made by hand on the served objects, as another client of the host would make them.
class ServedObjects : public testing::Test {
protected:
    void SetUp() override { EnterScratchDirectory(); }
    ComApartment com;
    ServedDesign served{std::filesystem::path(CORVANE_TEST_DIR) / "windows" / "small-design.json"};

    HRESULT Call(IDispatch* object, const wchar_t* name, std::vector<VARIANT> args, VARIANT& result) {
        DISPID id = 0;
        LPOLESTR n = const_cast<LPOLESTR>(name);
        HRESULT hr = object->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(hr)) return hr;
        std::reverse(args.begin(), args.end());
        DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        VariantInit(&result);
        return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params,
                               &result, nullptr, nullptr);
    }
    IDispatch* Object(IDispatch* object, const wchar_t* name) {
        VARIANT r;
        EXPECT_EQ(Call(object, name, {}, r), S_OK) << "call failed";
        EXPECT_EQ(r.vt, VT_DISPATCH);
        return r.vt == VT_DISPATCH ? r.pdispVal : nullptr;
    }
};

TEST_F(ServedObjects, NamesAreCaseInsensitiveAndUnknownNamesAreRefused) {
    VARIANT r;
    ASSERT_EQ(Call(served.Dispatch(), L"getcadstarVERSION", {}, r), S_OK);
    ASSERT_EQ(r.vt, VT_BSTR);
    EXPECT_STREQ(r.bstrVal, L"5.1.23");
    VariantClear(&r);
    EXPECT_EQ(Call(served.Dispatch(), L"GetCadstarRelease", {}, r), DISP_E_UNKNOWNNAME);
}

TEST_F(ServedObjects, WalksTakeTheItemByReferenceInEveryUsualForm) {
    IDispatch* design = Object(served.Dispatch(), L"GetCurrentDesign");
    IDispatch* components = Object(design, L"GetComponents");
    VARIANT r;

    // By value: a type mismatch, and the walk stays where it was.
    VARIANT byValue;
    VariantInit(&byValue);
    EXPECT_EQ(Call(components, L"Next", {byValue}, r), DISP_E_TYPEMISMATCH);

    VARIANT slot;
    VariantInit(&slot);
    VARIANT asVariant;
    asVariant.vt = VT_BYREF | VT_VARIANT;
    asVariant.pvarVal = &slot;
    ASSERT_EQ(Call(components, L"Next", {asVariant}, r), S_OK);
    EXPECT_EQ(r.boolVal, VARIANT_TRUE);
    ASSERT_EQ(slot.vt, VT_DISPATCH);
    VARIANT name;
    ASSERT_EQ(Call(slot.pdispVal, L"Name", {}, name), S_OK);
    EXPECT_STREQ(name.bstrVal, L"U1");  // the first component: the refused call did not advance
    VariantClear(&name);
    VariantClear(&slot);

    IDispatch* item = nullptr;
    VARIANT asDispatch;
    asDispatch.vt = VT_BYREF | VT_DISPATCH;
    asDispatch.ppdispVal = &item;
    ASSERT_EQ(Call(components, L"Next", {asDispatch}, r), S_OK);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(Call(item, L"Name", {}, name), S_OK);
    EXPECT_STREQ(name.bstrVal, L"R1");
    VariantClear(&name);

    IUnknown* unknown = item;  // the old value is released by the server when it writes the new one
    VARIANT asUnknown;
    asUnknown.vt = VT_BYREF | VT_UNKNOWN;
    asUnknown.ppunkVal = &unknown;
    ASSERT_EQ(Call(components, L"Next", {asUnknown}, r), S_OK);
    EXPECT_EQ(r.boolVal, VARIANT_TRUE);
    ASSERT_NE(unknown, nullptr);
    unknown->Release();

    unknown = nullptr;
    ASSERT_EQ(Call(components, L"Next", {asUnknown}, r), S_OK);
    EXPECT_EQ(r.boolVal, VARIANT_FALSE);  // three components, none left
    EXPECT_EQ(unknown, nullptr);

    VARIANT index;
    index.vt = VT_I4;
    index.lVal = 3;
    EXPECT_EQ(Call(components, L"GetItem", {index}, r), DISP_E_BADINDEX);
    components->Release();
    design->Release();
}

// A host call that fails is the provider's HostError, as the in-memory design's failures are.
TEST_F(ServedObjects, AFailingCallIsAHostError) {
    served.Memory().design->components[1].fails.FailOn("GetPositionX");
    auto app = design::win::WrapDispatchApplication(served.Dispatch());
    auto components = app->GetCurrentDesign()->GetComponents();
    design::Component* c = nullptr;
    ASSERT_TRUE(components->Next(c));
    EXPECT_EQ(c->GetPositionX(), 1500000);
    ASSERT_TRUE(components->Next(c));
    EXPECT_EQ(c->Name(), "R1");
    EXPECT_THROW(c->GetPositionX(), design::HostError);
    EXPECT_THROW(c->GetPins()->GetItem(5), design::HostError);
}

// "True, but no object came back" is a broken host, not an item: the walk fails.
TEST(BrokenHost, NextWithoutAnItemIsAHostError) {
    EnterScratchDirectory();
    ComApartment com;
    testhost::ServerOptions broken;
    broken.nextWithoutItem = true;
    ServedDesign served(std::filesystem::path(CORVANE_TEST_DIR) / "windows" / "small-design.json", broken);
    auto app = design::win::WrapDispatchApplication(served.Dispatch());
    auto components = app->GetCurrentDesign()->GetComponents();
    design::Component* c = nullptr;
    EXPECT_THROW(components->Next(c), design::HostError);
}

// The snapshot writer reads the design through the provider as through the in-memory design.
TEST_F(ServedObjects, SnapshotOverTheWireIsTheSnapshotOfTheSameDesignInMemory) {
    auto app = design::win::WrapDispatchApplication(served.Dispatch());
    std::ostringstream live, memory;
    design::WriteSnapshot(*app, live);
    design::WriteSnapshot(served.Memory(), memory);
    EXPECT_EQ(live.str(), memory.str());
}

}  // namespace
