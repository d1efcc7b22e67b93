// SPDX-License-Identifier: MIT
// Windows' standard accessible object for a window, wrapped: every question
// goes to it, but for the role, name and description of the window itself
// where the program gives its own; and the announcer.
#include "Win32Accessible.h"

#include <new>
#include <utility>

namespace tk::win32 {

namespace {

// Taken from the interface itself: the import library's IID_IAccessible is
// not the identifier but a jump to it.
const IID& accessibleId() { return __uuidof(IAccessible); }

// The accessibility libraries, loaded the first time a screen reader asks:
// a program nobody reads aloud does without them and their dependencies.
struct Libraries {
    template <typename Function>
    static Function* find(const wchar_t* library, const char* name)
    {
        HMODULE module = LoadLibraryW(library);
        return module ? reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                      : nullptr;
    }

    decltype(CreateStdAccessibleObject)* const standardObject =
        find<decltype(CreateStdAccessibleObject)>(L"oleacc.dll", "CreateStdAccessibleObject");
    decltype(LresultFromObject)* const answer = find<decltype(LresultFromObject)>(L"oleacc.dll", "LresultFromObject");
    decltype(SysAllocStringLen)* const newString =
        find<decltype(SysAllocStringLen)>(L"oleaut32.dll", "SysAllocStringLen");
};

const Libraries& libraries()
{
    static const Libraries loaded;
    return loaded;
}

bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

class AnnotatedAccessible final : public IAccessible {
public:
    AnnotatedAccessible(IAccessible* standard, Annotation annotation)
        : standard(standard), annotation(std::move(annotation))
    {
    }

    // IUnknown: this object answers for IAccessible; the standard one for
    // anything else it offers (the enumeration of children, the window).
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == accessibleId()) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return standard->QueryInterface(id, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&references);
        if (left == 0)
            delete this;
        return ULONG(left);
    }

    // What the program says of the window itself.
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (!isSelf(child) || !annotation.role)
            return standard->get_accRole(child, role);
        if (!role)
            return E_INVALIDARG;
        role->vt = VT_I4;
        role->lVal = annotation.role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (!isSelf(child) || annotation.name.empty())
            return standard->get_accName(child, name);
        return text(annotation.name, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        if (!isSelf(child) || annotation.description.empty())
            return standard->get_accDescription(child, description);
        return text(annotation.description, description);
    }

    // Everything else is the standard object's.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID locale, ITypeInfo** info) override
    {
        return standard->GetTypeInfo(i, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override
    {
        return standard->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* wrong) override
    {
        return standard->Invoke(member, id, locale, flags, parameters, result, exception, wrong);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return standard->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return standard->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return standard->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return standard->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return standard->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return standard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override
    {
        return standard->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        return standard->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return standard->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long how, VARIANT child) override { return standard->accSelect(how, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override
    {
        return standard->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        return standard->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override
    {
        return standard->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return standard->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return standard->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return standard->put_accValue(child, value);
    }

private:
    ~AnnotatedAccessible() { standard->Release(); }

    static HRESULT text(const std::wstring& from, BSTR* to)
    {
        if (!to)
            return E_INVALIDARG;
        *to = libraries().newString(from.data(), UINT(from.size()));
        return *to ? S_OK : E_OUTOFMEMORY;
    }

    IAccessible* const standard;
    const Annotation annotation;
    LONG references = 1;
};

} // namespace

LRESULT answerGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam, const Annotation& annotation) noexcept
{
    // The object id comes in the low 32 bits, sign and all.
    if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT))
        return 0;
    const Libraries& oleacc = libraries();
    if (!oleacc.standardObject || !oleacc.answer || !oleacc.newString)
        return 0;
    IAccessible* standard = nullptr;
    if (FAILED(oleacc.standardObject(hwnd, OBJID_CLIENT, accessibleId(), reinterpret_cast<void**>(&standard))))
        return 0;
    AnnotatedAccessible* annotated = nullptr;
    try {
        annotated = new AnnotatedAccessible(standard, annotation);
    } catch (const std::bad_alloc&) { // Windows' own object will have to do
        standard->Release();
        return 0;
    }
    const LRESULT answer = oleacc.answer(accessibleId(), wParam, annotated);
    annotated->Release(); // the answer holds its own reference
    return answer < 0 ? 0 : answer;
}

LRESULT CALLBACK AnnouncerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETOBJECT) {
        std::wstring text(GetWindowTextLengthW(hwnd) + 1, L'\0');
        text.resize(GetWindowTextW(hwnd, text.data(), int(text.size())));
        if (const LRESULT object = answerGetObject(hwnd, wParam, lParam, {ROLE_SYSTEM_ALERT, text, {}}))
            return object;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace tk::win32
