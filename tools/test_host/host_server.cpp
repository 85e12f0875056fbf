#include "host_server.h"

#include <windows.h>
#include <oleauto.h>

#include <atomic>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "text/utf16.h"

namespace corvane::testhost {

// {6F1B7C2E-3D4A-4E59-9A61-2C8B5E0D7F13}
const CLSID kTestHostClsid = {0x6f1b7c2e, 0x3d4a, 0x4e59, {0x9a, 0x61, 0x2c, 0x8b, 0x5e, 0x0d, 0x7f, 0x13}};

bool RegisterProgId() {
    wchar_t clsid[64];
    if (StringFromGUID2(kTestHostClsid, clsid, 64) == 0) return false;
    std::wstring key = std::wstring(L"Software\\Classes\\") + kProgId + L"\\CLSID";
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return false;
    DWORD bytes = static_cast<DWORD>((wcslen(clsid) + 1) * sizeof(wchar_t));
    LONG result = RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(clsid), bytes);
    RegCloseKey(handle);
    return result == ERROR_SUCCESS;
}

namespace {

struct Server {
    ServerOptions options;
    CallCounts* counts = nullptr;
};

BSTR Bstr(const std::string& utf8) {
    const std::wstring wide = text::Wide(utf8);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

bool SameName(const wchar_t* a, const wchar_t* b) {
    for (; *a && *b; a++, b++)
        if (std::towlower(*a) != std::towlower(*b)) return false;
    return *a == *b;
}

// A failed call, as the automation error code it is reported with.
struct CallError {
    HRESULT code;
    std::string text;
};

// The arguments of one call, first to last.
class Args {
public:
    explicit Args(DISPPARAMS* params) : params_(params) {}
    UINT Count() const { return params_ ? params_->cArgs : 0; }
    VARIANT& At(UINT index) const { return params_->rgvarg[params_->cArgs - 1 - index]; }

    int32_t Int(UINT index) const {
        Need(index + 1);
        VARIANT converted;
        VariantInit(&converted);
        if (FAILED(VariantChangeType(&converted, &At(index), 0, VT_I4))) throw CallError{DISP_E_TYPEMISMATCH, ""};
        return converted.lVal;
    }
    bool Bool(UINT index) const {
        Need(index + 1);
        VARIANT converted;
        VariantInit(&converted);
        if (FAILED(VariantChangeType(&converted, &At(index), 0, VT_BOOL))) throw CallError{DISP_E_TYPEMISMATCH, ""};
        return converted.boolVal != VARIANT_FALSE;
    }
    // Checks that the item argument is a variable the object can be written into, before any
    // step of the walk is taken.
    void CheckItemSlot(UINT index) const {
        Need(index + 1);
        VARTYPE vt = At(index).vt;
        if (vt != (VT_BYREF | VT_VARIANT) && vt != (VT_BYREF | VT_DISPATCH) && vt != (VT_BYREF | VT_UNKNOWN))
            throw CallError{DISP_E_TYPEMISMATCH, ""};
    }
    // Writes an object into the item variable; the value it held before is cleared or released.
    void PutItem(UINT index, IDispatch* object) const {
        VARIANT& slot = At(index);
        if (slot.vt == (VT_BYREF | VT_VARIANT)) {
            VariantClear(slot.pvarVal);
            slot.pvarVal->vt = VT_DISPATCH;
            slot.pvarVal->pdispVal = object;
        } else if (slot.vt == (VT_BYREF | VT_DISPATCH)) {
            if (*slot.ppdispVal) (*slot.ppdispVal)->Release();
            *slot.ppdispVal = object;
        } else {
            if (*slot.ppunkVal) (*slot.ppunkVal)->Release();
            *slot.ppunkVal = object;
        }
    }

private:
    void Need(UINT count) const {
        if (Count() < count) throw CallError{DISP_E_BADPARAMCOUNT, ""};
    }
    DISPPARAMS* params_;
};

// One served object: IDispatch over a member table of its interface.
class Served : public IDispatch {
public:
    explicit Served(Server& server) : server_(server) {}
    virtual ~Served() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (count == 0) return E_INVALIDARG;
        HRESULT result = S_OK;
        for (UINT n = 0; n < count; n++) {
            ids[n] = DISPID_UNKNOWN;
            if (n > 0) {  // named arguments: none are taken
                result = DISP_E_UNKNOWNNAME;
                continue;
            }
            for (size_t i = 0; i < MemberCount(); i++)
                if (SameName(names[0], MemberName(i))) ids[0] = static_cast<DISPID>(i + 1);
            if (ids[0] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* info, UINT*) override {
        if (id < 1 || static_cast<size_t>(id) > MemberCount()) return DISP_E_MEMBERNOTFOUND;
        size_t index = static_cast<size_t>(id - 1);
        const wchar_t* name = MemberName(index);
        if (server_.counts) {
            server_.counts->total++;
            server_.counts->byName[name]++;
        }
        if (!server_.options.exitOn.empty() && SameName(name, server_.options.exitOn.c_str()))
            ExitProcess(9);  // the host going away in the middle of an export
        VARIANT ignored;
        VariantInit(&ignored);
        VARIANT& out = result ? *result : ignored;
        VariantInit(&out);
        try {
            CallMember(index, Args(params), out);
        } catch (const CallError& e) {
            VariantClear(&out);
            return e.code;
        } catch (const std::exception& e) {
            VariantClear(&out);
            if (std::string(e.what()).find("out of range") != std::string::npos) return DISP_E_BADINDEX;
            if (info) {
                *info = EXCEPINFO{};
                info->scode = E_FAIL;
                info->bstrSource = SysAllocString(L"Cadstar");
                info->bstrDescription = Bstr(e.what());
            }
            return DISP_E_EXCEPTION;
        }
        VariantClear(&ignored);
        return S_OK;
    }

protected:
    // The members by index, the same names in the same order for every object of an interface, so
    // that member ids can be cached per interface.
    virtual size_t MemberCount() const = 0;
    virtual const wchar_t* MemberName(size_t index) const = 0;
    virtual void CallMember(size_t index, const Args& args, VARIANT& out) = 0;
    Server& server_;

private:
    std::atomic<ULONG> refs_{1};
};

void PutText(VARIANT& out, const std::string& text) {
    out.vt = VT_BSTR;
    out.bstrVal = Bstr(text);
}
void PutNumber(VARIANT& out, double value) {
    out.vt = VT_R8;
    out.dblVal = value;
}
void PutI4(VARIANT& out, int32_t value) {
    out.vt = VT_I4;
    out.lVal = value;
}
void PutI2(VARIANT& out, int16_t value) {
    out.vt = VT_I2;
    out.iVal = value;
}
void PutBool(VARIANT& out, bool value) {
    out.vt = VT_BOOL;
    out.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}
void PutVariant(VARIANT& out, const design::Variant& value) {
    if (auto* text = std::get_if<std::string>(&value)) PutText(out, *text);
    else PutNumber(out, std::get<double>(value));
}
void PutObject(VARIANT& out, IDispatch* object) {
    out.vt = VT_DISPATCH;
    out.pdispVal = object;
}

// A served object of one interface T; its member table is built once per interface.
template <class T>
class ServedObject final : public Served {
public:
    ServedObject(Server& server, T* target) : Served(server), target_(target) {}
    T& Target() { return *target_; }
    Server& Owner() { return server_; }

protected:
    size_t MemberCount() const override;
    const wchar_t* MemberName(size_t index) const override;
    void CallMember(size_t index, const Args& args, VARIANT& out) override;

private:
    T* target_;
};

template <class T>
IDispatch* Serve(Server& server, T* target) {
    return new ServedObject<T>(server, target);
}

// A collection: GetCount(), Next(item) and GetItem(i) over the design's own collection.
template <class T>
class ServedCollection final : public Served {
public:
    ServedCollection(Server& server, std::unique_ptr<design::Collection<T>> items)
        : Served(server), items_(std::move(items)) {}

protected:
    size_t MemberCount() const override { return 3; }
    const wchar_t* MemberName(size_t index) const override {
        static const wchar_t* const names[] = {L"GetCount", L"Next", L"GetItem"};
        return names[index];
    }
    void CallMember(size_t index, const Args& args, VARIANT& out) override {
        if (index == 0) {
            PutI4(out, items_->GetCount());
        } else if (index == 1) {
            args.CheckItemSlot(0);
            T* item = nullptr;
            bool more = items_->Next(item);
            if (more && !server_.options.nextWithoutItem) args.PutItem(0, Serve(server_, item));
            PutBool(out, more);
        } else {
            PutObject(out, Serve(server_, items_->GetItem(args.Int(0))));
        }
    }

private:
    std::unique_ptr<design::Collection<T>> items_;
};

template <class T>
IDispatch* ServeCollection(Server& server, std::unique_ptr<design::Collection<T>> items) {
    return new ServedCollection<T>(server, std::move(items));
}

// The member tables, by the host's names.
template <class T>
struct Entry {
    const wchar_t* name;
    void (*call)(ServedObject<T>& self, const Args& args, VARIANT& out);
};
template <class T>
using Table = std::vector<Entry<T>>;

template <class T>
const Table<T>& TableOf();

#define CORVANE_MEMBER(name, body) \
    { L## #name, [](auto& self, const Args& args, VARIANT& out) { (void)args; (void)out; auto& t = self.Target(); body; } }

template <>
const Table<design::Point>& TableOf() {
    static const Table<design::Point> table = {
        CORVANE_MEMBER(GetPositionX, PutNumber(out, t.GetPositionX())),
        CORVANE_MEMBER(GetPositionY, PutNumber(out, t.GetPositionY())),
        CORVANE_MEMBER(GetPtType, PutI2(out, t.GetPtType())),
    };
    return table;
}

template <>
const Table<design::Board>& TableOf() {
    static const Table<design::Board> table = {
        CORVANE_MEMBER(GetCount, PutI4(out, t.GetCount())),
        CORVANE_MEMBER(GetItem, PutObject(out, Serve(self.Owner(), t.GetItem(args.Int(0))))),
    };
    return table;
}

template <>
const Table<design::Layer>& TableOf() {
    static const Table<design::Layer> table = {
        CORVANE_MEMBER(Name, PutText(out, t.Name())),
        CORVANE_MEMBER(Type, PutI4(out, t.Type())),
        CORVANE_MEMBER(PhysicalLayer, PutI4(out, t.PhysicalLayer())),
        CORVANE_MEMBER(Thickness, PutVariant(out, t.Thickness())),
    };
    return table;
}

template <>
const Table<design::Attribute>& TableOf() {
    static const Table<design::Attribute> table = {
        CORVANE_MEMBER(GetName, PutText(out, t.GetName())),
        CORVANE_MEMBER(Value, PutVariant(out, t.Value())),
    };
    return table;
}

template <>
const Table<design::PadAssign>& TableOf() {
    static const Table<design::PadAssign> table = {
        CORVANE_MEMBER(DrillSize, PutNumber(out, t.DrillSize())),
    };
    return table;
}

template <>
const Table<design::Pin>& TableOf() {
    static const Table<design::Pin> table = {
        CORVANE_MEMBER(GetSide, PutI2(out, t.GetSide())),
        CORVANE_MEMBER(GetAssign, PutObject(out, Serve(self.Owner(), t.GetAssign()))),
        CORVANE_MEMBER(GetPositionX, PutNumber(out, t.GetPositionX())),
        CORVANE_MEMBER(GetPositionY, PutNumber(out, t.GetPositionY())),
    };
    return table;
}

template <>
const Table<design::Outline>& TableOf() {
    static const Table<design::Outline> table = {
        CORVANE_MEMBER(GetLayerName, PutText(out, t.GetLayerName())),
        CORVANE_MEMBER(GetOpen, PutBool(out, t.GetOpen())),
        CORVANE_MEMBER(GetPtCount, PutI4(out, t.GetPtCount())),
        CORVANE_MEMBER(Reset, t.Reset()),
        CORVANE_MEMBER(NextPt, {
            args.CheckItemSlot(0);
            design::Point* point = nullptr;
            bool more = t.NextPt(point);
            if (more) args.PutItem(0, Serve(self.Owner(), point));
            PutBool(out, more);
        }),
    };
    return table;
}

template <>
const Table<design::Part>& TableOf() {
    static const Table<design::Part> table = {
        CORVANE_MEMBER(GetNumber, PutText(out, t.GetNumber())),
    };
    return table;
}

template <>
const Table<design::Component>& TableOf() {
    static const Table<design::Component> table = {
        CORVANE_MEMBER(Name, PutText(out, t.Name())),
        CORVANE_MEMBER(GetRefName, PutText(out, t.GetRefName())),
        CORVANE_MEMBER(GetAltName, PutText(out, t.GetAltName())),
        CORVANE_MEMBER(GetPartName, PutText(out, t.GetPartName())),
        CORVANE_MEMBER(GetPositionX, PutNumber(out, t.GetPositionX())),
        CORVANE_MEMBER(GetPositionY, PutNumber(out, t.GetPositionY())),
        CORVANE_MEMBER(GetOrientation, PutNumber(out, t.GetOrientation())),
        CORVANE_MEMBER(GetMirrored, PutBool(out, t.GetMirrored())),
        CORVANE_MEMBER(GetFixed, PutBool(out, t.GetFixed())),
        CORVANE_MEMBER(GetLowerLeftX, PutNumber(out, t.GetLowerLeftX())),
        CORVANE_MEMBER(GetLowerLeftY, PutNumber(out, t.GetLowerLeftY())),
        CORVANE_MEMBER(GetSizeX, PutNumber(out, t.GetSizeX())),
        CORVANE_MEMBER(GetSizeY, PutNumber(out, t.GetSizeY())),
        CORVANE_MEMBER(GetHeight, PutVariant(out, t.GetHeight())),
        CORVANE_MEMBER(GetPart, PutObject(out, Serve(self.Owner(), t.GetPart()))),
        CORVANE_MEMBER(GetAttributes, PutObject(out, ServeCollection(self.Owner(), t.GetAttributes()))),
        CORVANE_MEMBER(GetPins, PutObject(out, ServeCollection(self.Owner(), t.GetPins()))),
        CORVANE_MEMBER(GetOutlines, PutObject(out, ServeCollection(self.Owner(), t.GetOutlines()))),
    };
    return table;
}

template <>
const Table<design::Via>& TableOf() {
    static const Table<design::Via> table = {
        CORVANE_MEMBER(GetAssign, PutObject(out, Serve(self.Owner(), t.GetAssign()))),
        CORVANE_MEMBER(GetPositionX, PutNumber(out, t.GetPositionX())),
        CORVANE_MEMBER(GetPositionY, PutNumber(out, t.GetPositionY())),
    };
    return table;
}

template <>
const Table<design::Net>& TableOf() {
    static const Table<design::Net> table = {
        CORVANE_MEMBER(Name, PutText(out, t.Name())),
        CORVANE_MEMBER(GetVias, PutObject(out, ServeCollection(self.Owner(), t.GetVias()))),
    };
    return table;
}

template <>
const Table<design::Area>& TableOf() {
    static const Table<design::Area> table = {
        CORVANE_MEMBER(GetType, PutI4(out, t.GetType())),
        CORVANE_MEMBER(GetCount, PutI4(out, t.GetCount())),
        CORVANE_MEMBER(GetItem, PutObject(out, Serve(self.Owner(), t.GetItem(args.Int(0))))),
        CORVANE_MEMBER(GetHeight, PutVariant(out, t.GetHeight())),
    };
    return table;
}

template <>
const Table<design::Design>& TableOf() {
    static const Table<design::Design> table = {
        CORVANE_MEMBER(Name, PutText(out, t.Name())),
        CORVANE_MEMBER(GetType, PutI4(out, t.GetType())),
        CORVANE_MEMBER(AllSheets, t.AllSheets(args.Bool(0))),
        CORVANE_MEMBER(GetLayers, PutObject(out, ServeCollection(self.Owner(), t.GetLayers()))),
        CORVANE_MEMBER(GetBoard, PutObject(out, Serve(self.Owner(), t.GetBoard()))),
        CORVANE_MEMBER(GetComponents, PutObject(out, ServeCollection(self.Owner(), t.GetComponents()))),
        CORVANE_MEMBER(GetNets, PutObject(out, ServeCollection(self.Owner(), t.GetNets()))),
        CORVANE_MEMBER(GetAreas, PutObject(out, ServeCollection(self.Owner(), t.GetAreas()))),
    };
    return table;
}

template <>
const Table<design::Application>& TableOf() {
    static const Table<design::Application> table = {
        CORVANE_MEMBER(GetCadstarVersion, PutText(out, t.GetCadstarVersion())),
        CORVANE_MEMBER(GetCurrentDesign, PutObject(out, Serve(self.Owner(), t.GetCurrentDesign()))),
    };
    return table;
}

#undef CORVANE_MEMBER

template <class T>
size_t ServedObject<T>::MemberCount() const {
    return TableOf<T>().size();
}
template <class T>
const wchar_t* ServedObject<T>::MemberName(size_t index) const {
    return TableOf<T>()[index].name;
}
template <class T>
void ServedObject<T>::CallMember(size_t index, const Args& args, VARIANT& out) {
    TableOf<T>()[index].call(*this, args, out);
}

}  // namespace

IDispatch* ServeApplication(design::Application& design, const ServerOptions& options, CallCounts* counts) {
    // The server state lives as long as the process: served objects may outlive any one caller.
    auto* server = new Server{options, counts};
    return Serve(*server, &design);
}

}  // namespace corvane::testhost
