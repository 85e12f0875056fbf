#include "design/win/dispatch_design.h"

#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "text/utf16.h"

namespace corvane::design::win {

namespace {

using text::Utf8;

// A BSTR carries its length and may hold NULs; a null one is the empty text.
std::string Utf8(BSTR text) { return text ? Utf8(std::wstring_view(text, SysStringLen(text))) : std::string(); }

// A VARIANT that is cleared when it goes.
struct Var {
    VARIANT v;
    Var() { VariantInit(&v); }
    ~Var() { VariantClear(&v); }
    Var(const Var&) = delete;
    Var& operator=(const Var&) = delete;
};

template <class T>
struct ComPtr {
    T* p = nullptr;
    ComPtr() = default;
    explicit ComPtr(T* adopted) : p(adopted) {}
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (p) p->Release();
    }
};

// A failed call. The host's own description of the error, when it gives one, is the message as it
// stands, so a failure reads the same whether the design is in memory or behind the host.
[[noreturn]] void CallFailed(const std::wstring& member, HRESULT hr, EXCEPINFO* info) {
    std::string description;
    if (info) {
        if (info->pfnDeferredFillIn) info->pfnDeferredFillIn(info);
        description = Utf8(info->bstrDescription);
        SysFreeString(info->bstrSource);
        SysFreeString(info->bstrDescription);
        SysFreeString(info->bstrHelpFile);
    }
    if (!description.empty()) throw HostError(description);
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    throw HostError("host call " + Utf8(member) + " failed (" + code + ")");
}

// The member ids of one interface of the host, asked once per name. Looked up by the caller's own
// name, so that a call makes no string of it.
using DispIdCache = std::map<std::wstring, DISPID, std::less<>>;

// What all objects of one connection share: the member id caches (one per interface name) and
// the wrappers handed out, which live as long as the application.
struct Session {
    std::map<std::string, DispIdCache> ids;
    std::deque<std::unique_ptr<void, void (*)(void*)>> objects{};

    template <class T, class... Args>
    T* Make(Args&&... args) {
        T* object = new T(std::forward<Args>(args)...);
        objects.emplace_back(object, [](void* o) { delete static_cast<T*>(o); });
        return object;
    }
};

// The item variable of a walk: one VARIANT, passed by reference to every Next, cleared at the end.
class WalkSlot {
public:
    WalkSlot() { VariantInit(&slot_); }
    ~WalkSlot() { VariantClear(&slot_); }
    WalkSlot(const WalkSlot&) = delete;
    WalkSlot& operator=(const WalkSlot&) = delete;

    VARIANT Arg() {
        VARIANT ref;
        VariantInit(&ref);
        ref.vt = VT_BYREF | VT_VARIANT;
        ref.pvarVal = &slot_;
        return ref;
    }
    VARIANT& Value() { return slot_; }
    void Clear() { VariantClear(&slot_); }

private:
    VARIANT slot_;
};

// One host object: its IDispatch and the member id cache of its interface.
class HostObject {
public:
    HostObject(Session& session, IDispatch* object, const char* interfaceName)
        : session_(session), object_(object), ids_(session.ids[interfaceName]) {}
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;
    ~HostObject() { object_->Release(); }

protected:
    // Calls a member by name (a property get or a method: the host's own objects take either) with
    // the arguments in their order; the result is left in result.
    void Call(const wchar_t* member, VARIANT& result, VARIANT* args = nullptr, UINT count = 0) {
        DISPID id = Id(member);
        // IDispatch takes the arguments last to first.
        std::vector<VARIANT> reversed(args, args + count);
        for (UINT i = 0; i < count / 2; i++) std::swap(reversed[i], reversed[count - 1 - i]);
        DISPPARAMS params{count ? reversed.data() : nullptr, nullptr, count, 0};
        EXCEPINFO info{};
        UINT badArg = 0;
        HRESULT hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                     &params, &result, &info, &badArg);
        if (hr == DISP_E_EXCEPTION) CallFailed(member, hr, &info);
        if (FAILED(hr)) CallFailed(member, hr, nullptr);
    }

    std::string Text(const wchar_t* member) {
        Var r;
        Call(member, r.v);
        if (r.v.vt == VT_BSTR) return Utf8(r.v.bstrVal);
        if (r.v.vt == VT_EMPTY || r.v.vt == VT_NULL) return std::string();
        if (FAILED(VariantChangeTypeEx(&r.v, &r.v, LOCALE_INVARIANT, 0, VT_BSTR)))
            throw HostError("host call " + Utf8(member) + " gave no text");
        return Utf8(r.v.bstrVal);
    }

    double Number(const wchar_t* member, VARIANT* args = nullptr, UINT count = 0) {
        Var r;
        Call(member, r.v, args, count);
        return ToNumber(member, r.v);
    }

    bool Flag(const wchar_t* member, VARIANT* args = nullptr, UINT count = 0) {
        Var r;
        Call(member, r.v, args, count);
        if (r.v.vt == VT_BOOL) return r.v.boolVal != VARIANT_FALSE;
        return ToNumber(member, r.v) != 0;
    }

    // One step of a walk: the member fills the slot and returns true, or returns false at the end
    // (the slot is then cleared). Returns the object with its reference, or null at the end.
    IDispatch* Step(const wchar_t* member, WalkSlot& slot) {
        VARIANT arg = slot.Arg();
        if (!Flag(member, &arg, 1)) {
            slot.Clear();
            return nullptr;
        }
        return TakeObject(member, slot.Value());
    }

    // A 16- or 32-bit code, refused when the number is not whole or out of the type's range.
    template <class Int>
    Int Whole(const wchar_t* member, VARIANT* args = nullptr, UINT count = 0) {
        double value = Number(member, args, count);
        if (value != static_cast<double>(static_cast<long long>(value)) ||
            value < static_cast<double>(std::numeric_limits<Int>::min()) ||
            value > static_cast<double>(std::numeric_limits<Int>::max()))
            throw HostError("host call " + Utf8(member) + " gave no whole number in range");
        return static_cast<Int>(value);
    }

    Variant AnyValue(const wchar_t* member) {
        Var r;
        Call(member, r.v);
        if (r.v.vt == VT_BSTR) return Utf8(r.v.bstrVal);
        if (r.v.vt == VT_EMPTY || r.v.vt == VT_NULL) return std::string();
        return ToNumber(member, r.v);
    }

    // The object a member returns, with its reference; null results are a failed call.
    IDispatch* Object(const wchar_t* member, VARIANT* args = nullptr, UINT count = 0) {
        Var r;
        Call(member, r.v, args, count);
        return TakeObject(member, r.v);
    }

    static IDispatch* TakeObject(const wchar_t* member, VARIANT& v) {
        VARIANT* value = v.vt == (VT_BYREF | VT_VARIANT) ? v.pvarVal : &v;
        IUnknown* unknown = nullptr;
        if (value->vt == VT_DISPATCH) unknown = value->pdispVal;
        else if (value->vt == VT_UNKNOWN) unknown = value->punkVal;
        IDispatch* object = nullptr;
        if (!unknown || FAILED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object))) || !object)
            throw HostError("host call " + Utf8(member) + " gave no object");
        return object;
    }

    static double ToNumber(const wchar_t* member, VARIANT& v) {
        switch (v.vt) {
            case VT_R8: return v.dblVal;
            case VT_R4: return v.fltVal;
            case VT_I4: return v.lVal;
            case VT_I2: return v.iVal;
            case VT_BOOL: return v.boolVal ? -1 : 0;
            default: break;
        }
        Var converted;
        if (FAILED(VariantChangeTypeEx(&converted.v, &v, LOCALE_INVARIANT, 0, VT_R8)))
            throw HostError("host call " + Utf8(member) + " gave no number");
        return converted.v.dblVal;
    }

    Session& session_;
    IDispatch* object_;

private:
    DISPID Id(const wchar_t* member) {
        auto found = ids_.find(member);
        if (found != ids_.end()) return found->second;
        DISPID id = DISPID_UNKNOWN;
        LPOLESTR name = const_cast<LPOLESTR>(member);
        HRESULT hr = object_->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(hr)) CallFailed(member, hr, nullptr);
        ids_.emplace(member, id);
        return id;
    }

    DispIdCache& ids_;
};

VARIANT Int32Arg(int32_t value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// Makes the wrapper that takes over the object's reference; the reference is released when that fails.
template <class Make>
auto Adopt(IDispatch* object, Make make) {
    try {
        return make();
    } catch (...) {
        object->Release();
        throw;
    }
}

template <class Wrapper>
Wrapper* Wrap(Session& session, IDispatch* object) {
    return Adopt(object, [&] { return session.Make<Wrapper>(session, object); });
}

class DispPoint final : public Point, HostObject {
public:
    DispPoint(Session& s, IDispatch* o) : HostObject(s, o, "Point") {}
    double GetPositionX() override { return Number(L"GetPositionX"); }
    double GetPositionY() override { return Number(L"GetPositionY"); }
    int16_t GetPtType() override { return Whole<int16_t>(L"GetPtType"); }
};

// Walks a collection with Next(item), counts it with GetCount() and reads it with GetItem(i).
template <class Interface, class Wrapper>
class DispCollection final : public Collection<Interface>, HostObject {
public:
    DispCollection(Session& s, IDispatch* o) : HostObject(s, o, "Collection") {}
    int32_t GetCount() override { return Whole<int32_t>(L"GetCount"); }
    bool Next(Interface*& item) override {
        IDispatch* next = Step(L"Next", slot_);
        if (next) item = Wrap<Wrapper>(session_, next);
        return next != nullptr;
    }
    Interface* GetItem(int32_t index) override {
        VARIANT arg = Int32Arg(index);
        return Wrap<Wrapper>(session_, Object(L"GetItem", &arg, 1));
    }

private:
    WalkSlot slot_;
};

template <class Interface, class Wrapper>
std::unique_ptr<Collection<Interface>> MakeCollection(Session& session, IDispatch* object) {
    return Adopt(object, [&] { return std::make_unique<DispCollection<Interface, Wrapper>>(session, object); });
}

class DispLayer final : public Layer, HostObject {
public:
    DispLayer(Session& s, IDispatch* o) : HostObject(s, o, "Layer") {}
    std::string Name() override { return Text(L"Name"); }
    int32_t Type() override { return Whole<int32_t>(L"Type"); }
    int32_t PhysicalLayer() override { return Whole<int32_t>(L"PhysicalLayer"); }
    Variant Thickness() override { return AnyValue(L"Thickness"); }
};

class DispAttribute final : public Attribute, HostObject {
public:
    DispAttribute(Session& s, IDispatch* o) : HostObject(s, o, "Attribute") {}
    std::string GetName() override { return Text(L"GetName"); }
    Variant Value() override { return AnyValue(L"Value"); }
};

class DispPadAssign final : public PadAssign, HostObject {
public:
    DispPadAssign(Session& s, IDispatch* o) : HostObject(s, o, "PadAssign") {}
    double DrillSize() override { return Number(L"DrillSize"); }
};

class DispPin final : public Pin, HostObject {
public:
    DispPin(Session& s, IDispatch* o) : HostObject(s, o, "Pin") {}
    int16_t GetSide() override { return Whole<int16_t>(L"GetSide"); }
    PadAssign* GetAssign() override { return Wrap<DispPadAssign>(session_, Object(L"GetAssign")); }
    double GetPositionX() override { return Number(L"GetPositionX"); }
    double GetPositionY() override { return Number(L"GetPositionY"); }
};

class DispOutline final : public Outline, HostObject {
public:
    DispOutline(Session& s, IDispatch* o) : HostObject(s, o, "Outline") {}
    std::string GetLayerName() override { return Text(L"GetLayerName"); }
    bool GetOpen() override { return Flag(L"GetOpen"); }
    int32_t GetPtCount() override { return Whole<int32_t>(L"GetPtCount"); }
    void Reset() override {
        Var r;
        Call(L"Reset", r.v);
        slot_.Clear();
    }
    bool NextPt(Point*& point) override {
        IDispatch* next = Step(L"NextPt", slot_);
        if (next) point = Wrap<DispPoint>(session_, next);
        return next != nullptr;
    }

private:
    WalkSlot slot_;
};

class DispPart final : public Part, HostObject {
public:
    DispPart(Session& s, IDispatch* o) : HostObject(s, o, "Part") {}
    std::string GetNumber() override { return Text(L"GetNumber"); }
};

class DispComponent final : public Component, HostObject {
public:
    DispComponent(Session& s, IDispatch* o) : HostObject(s, o, "Component") {}
    std::string Name() override { return Text(L"Name"); }
    std::string GetRefName() override { return Text(L"GetRefName"); }
    std::string GetAltName() override { return Text(L"GetAltName"); }
    std::string GetPartName() override { return Text(L"GetPartName"); }
    double GetPositionX() override { return Number(L"GetPositionX"); }
    double GetPositionY() override { return Number(L"GetPositionY"); }
    double GetOrientation() override { return Number(L"GetOrientation"); }
    bool GetMirrored() override { return Flag(L"GetMirrored"); }
    bool GetFixed() override { return Flag(L"GetFixed"); }
    double GetLowerLeftX() override { return Number(L"GetLowerLeftX"); }
    double GetLowerLeftY() override { return Number(L"GetLowerLeftY"); }
    double GetSizeX() override { return Number(L"GetSizeX"); }
    double GetSizeY() override { return Number(L"GetSizeY"); }
    Variant GetHeight() override { return AnyValue(L"GetHeight"); }
    Part* GetPart() override { return Wrap<DispPart>(session_, Object(L"GetPart")); }
    std::unique_ptr<Collection<Attribute>> GetAttributes() override {
        return MakeCollection<Attribute, DispAttribute>(session_, Object(L"GetAttributes"));
    }
    std::unique_ptr<Collection<Pin>> GetPins() override {
        return MakeCollection<Pin, DispPin>(session_, Object(L"GetPins"));
    }
    std::unique_ptr<Collection<Outline>> GetOutlines() override {
        return MakeCollection<Outline, DispOutline>(session_, Object(L"GetOutlines"));
    }
};

class DispVia final : public Via, HostObject {
public:
    DispVia(Session& s, IDispatch* o) : HostObject(s, o, "Via") {}
    PadAssign* GetAssign() override { return Wrap<DispPadAssign>(session_, Object(L"GetAssign")); }
    double GetPositionX() override { return Number(L"GetPositionX"); }
    double GetPositionY() override { return Number(L"GetPositionY"); }
};

class DispNet final : public Net, HostObject {
public:
    DispNet(Session& s, IDispatch* o) : HostObject(s, o, "Net") {}
    std::string Name() override { return Text(L"Name"); }
    std::unique_ptr<Collection<Via>> GetVias() override {
        return MakeCollection<Via, DispVia>(session_, Object(L"GetVias"));
    }
};

// The board outline and an area: a flat list of points read by GetCount() and GetItem(i).
class DispBoard final : public Board, HostObject {
public:
    DispBoard(Session& s, IDispatch* o) : HostObject(s, o, "Board") {}
    int32_t GetCount() override { return Whole<int32_t>(L"GetCount"); }
    Point* GetItem(int32_t index) override {
        VARIANT arg = Int32Arg(index);
        return Wrap<DispPoint>(session_, Object(L"GetItem", &arg, 1));
    }
};

class DispArea final : public Area, HostObject {
public:
    DispArea(Session& s, IDispatch* o) : HostObject(s, o, "Area") {}
    int32_t GetType() override { return Whole<int32_t>(L"GetType"); }
    int32_t GetCount() override { return Whole<int32_t>(L"GetCount"); }
    Point* GetItem(int32_t index) override {
        VARIANT arg = Int32Arg(index);
        return Wrap<DispPoint>(session_, Object(L"GetItem", &arg, 1));
    }
    Variant GetHeight() override { return AnyValue(L"GetHeight"); }
};

class DispDesign final : public Design, HostObject {
public:
    DispDesign(Session& s, IDispatch* o) : HostObject(s, o, "Design") {}
    std::string Name() override { return Text(L"Name"); }
    int32_t GetType() override { return Whole<int32_t>(L"GetType"); }
    void AllSheets(bool value) override {
        VARIANT arg;
        VariantInit(&arg);
        arg.vt = VT_BOOL;
        arg.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        Var r;
        Call(L"AllSheets", r.v, &arg, 1);
    }
    std::unique_ptr<Collection<Layer>> GetLayers() override {
        return MakeCollection<Layer, DispLayer>(session_, Object(L"GetLayers"));
    }
    Board* GetBoard() override { return Wrap<DispBoard>(session_, Object(L"GetBoard")); }
    std::unique_ptr<Collection<Component>> GetComponents() override {
        return MakeCollection<Component, DispComponent>(session_, Object(L"GetComponents"));
    }
    std::unique_ptr<Collection<Net>> GetNets() override {
        return MakeCollection<Net, DispNet>(session_, Object(L"GetNets"));
    }
    std::unique_ptr<Collection<Area>> GetAreas() override {
        return MakeCollection<Area, DispArea>(session_, Object(L"GetAreas"));
    }
};

class DispApplication final : public Application {
public:
    explicit DispApplication(IDispatch* o) : root_(std::make_unique<Root>(session_, o)) {}
    ~DispApplication() override {
        root_.reset();
        session_.objects.clear();  // the wrappers release their objects before the session goes
    }
    std::string GetCadstarVersion() override { return root_->Version(); }
    Design* GetCurrentDesign() override { return root_->CurrentDesign(); }

private:
    struct Root : HostObject {
        Root(Session& s, IDispatch* o) : HostObject(s, o, "Application") {}
        std::string Version() { return Text(L"GetCadstarVersion"); }
        Design* CurrentDesign() { return Wrap<DispDesign>(session_, Object(L"GetCurrentDesign")); }
    };
    Session session_;
    std::unique_ptr<Root> root_;
};

}  // namespace

std::unique_ptr<Application> WrapDispatchApplication(IDispatch* application) {
    application->AddRef();
    return std::make_unique<DispApplication>(application);
}

}  // namespace corvane::design::win
