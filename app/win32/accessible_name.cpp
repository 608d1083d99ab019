/*
 * Gives controls the names, descriptions and roles that accessibility clients read. The texts lie
 * in a heap block per control, reached both by a window property, for replacing them, and by a
 * subclass procedure, which answers WM_GETOBJECT with a COM object wrapped around the system's
 * own. That object carries a copy of the texts, and the block is freed when the control is
 * destroyed. Edits can be named in another way, by an unseen label created before them.
 */
#include "app/win32/accessible_name.h"

#include <commctrl.h>
#include <oleacc.h>

#include <new>
#include <stdexcept>

#include "app/win32/wide_text.h"

namespace {

// One block belongs to one control, from the first SetAccessibleText until WM_NCDESTROY.
struct TAccessibleText {
  std::wstring name;
  std::wstring description;
  bool graphic = false;
};

// Tells the control itself from its parts, such as the items of a list, whose answers stay the
// system's.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The caller frees the string it gets. An empty text gives an empty string and S_OK, so a null
// result means that memory ran out.
HRESULT Give(const std::wstring& text, BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The system's object for the control with its name, description and role
// replaced for the control itself (CHILDID_SELF); its children as they were.
class TNamedAccessible final : public IAccessible {
 public:
  // Takes over the caller's reference to `inner` without an AddRef; the destructor releases it.
  // The text is copied because a client may keep this object after the control's texts were
  // replaced or freed.
  TNamedAccessible(IAccessible* inner, const TAccessibleText& text) : inner_(inner), text_(text) {}

  // __uuidof, not IID_IAccessible: MinGW's oleacc import library gives that
  // name to a function thunk, and a link that takes it from there asks for
  // an interface no object has.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    // Other interfaces are refused even where inner_ has them, since a pointer from inner_ would
    // lead the client past the replaced texts.
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ::InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local variable because the member is gone after the delete.
    const ULONG left = ::InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return inner_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return inner_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argument) override {
    return inner_->Invoke(id, iid, locale, flags, params, result, exception, argument);
  }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return IsSelf(child) ? Give(text_.name, name) : inner_->get_accName(child, name);
  }
  // An empty description leaves the system's answer in place, whereas get_accName gives its text
  // for the control even when it is empty.
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    if (IsSelf(child) && !text_.description.empty()) return Give(text_.description, description);
    return inner_->get_accDescription(child, description);
  }
  // The role changes only for a control marked graphic; otherwise the system's role for its window
  // class stands.
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!IsSelf(child) || !text_.graphic) return inner_->get_accRole(child, role);
    if (!role) return E_INVALIDARG;
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_GRAPHIC;
    return S_OK;
  }

  // From here on the calls go to inner_ unchanged, so state, value, position and children remain
  // those of the real control.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return inner_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    return inner_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return inner_->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return inner_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return inner_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return inner_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return inner_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return inner_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return inner_->get_accFocus(child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return inner_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return inner_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    return inner_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    return inner_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return inner_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
    return inner_->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return inner_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return inner_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return inner_->put_accValue(child, value);
  }

 private:
  // Private, so that the object can end only through Release and cannot be made on the stack.
  ~TNamedAccessible() { inner_->Release(); }

  IAccessible* inner_;
  TAccessibleText text_;
  // Starts at 1 for the creator, which gives that reference up in AnswerGetObject.
  LONG references_ = 1;
};

// The id and the procedure together identify the subclass, so installing and removing it must use
// the same pair.
constexpr UINT_PTR kSubclassId = 0x4143;
// Where a control keeps its texts, to replace them.
constexpr wchar_t kTextProperty[] = L"OrvessaAccessibleText";

// Builds a new object for each request, so a client that asks again gets the texts as they are
// then. Whatever fails on the way ends in DefSubclassProc and the system's own answer.
LRESULT CALLBACK AnswerGetObject(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR data) {
  auto* text = reinterpret_cast<TAccessibleText*>(data);
  // Just the low 32 bits are compared: OBJID_CLIENT is negative, and a 64-bit lParam may hold it
  // with or without the sign extended.
  if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
    IAccessible* inner = nullptr;
    if (SUCCEEDED(::CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&inner)))) {
      // An exception must not leave a window procedure, hence nothrow. Until the wrapper exists,
      // `inner` is still owned here and has to be released by hand.
      auto* named = new (std::nothrow) TNamedAccessible(inner, *text);
      if (!named) {
        inner->Release();
      } else {
        const LRESULT result = ::LresultFromObject(__uuidof(IAccessible), wParam, named);
        // LresultFromObject holds a reference of its own for the client, so the creator's is given
        // up whether it worked or not. If it failed, this deletes the wrapper and releases `inner`
        // with it.
        named->Release();
        // Where it cannot be handed over (no COM in this thread), the
        // system's object without the name is still better than none.
        if (result > 0) return result;
      }
    }
  }
  // No later message can need the texts, as this is the window's last. The subclass and the
  // property go before the block they point to, and the call below uses only the window.
  if (message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(window, &AnswerGetObject, kSubclassId);
    ::RemovePropW(window, kTextProperty);
    delete text;
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

void SetAccessibleText(HWND control, const std::u16string& name, const std::u16string& description,
                       bool graphic) {
  // A second call writes into the block already held, so the pointer given to the subclass stays
  // valid and no second subclass is installed.
  if (auto* held = static_cast<TAccessibleText*>(::GetPropW(control, kTextProperty))) {
    *held = {Wide(name), Wide(description), graphic};
    return;
  }
  // From here the control owns the block, and AnswerGetObject deletes it.
  auto* text = new TAccessibleText{Wide(name), Wide(description), graphic};
  ::SetPropW(control, kTextProperty, text);
  ::SetWindowSubclass(control, &AnswerGetObject, kSubclassId, reinterpret_cast<DWORD_PTR>(text));
}

// Call this right before creating the edit it names, since a screen reader goes by the static
// control that precedes the edit. The label has no size and no WS_VISIBLE, so it is not seen. Its
// handle is not kept: it is destroyed together with its parent.
void AddNamingLabel(HWND parent, const std::u16string& name) {
  if (!::CreateWindowExW(0, WC_STATICW, Wide(name).c_str(), WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
                         parent, nullptr, ::GetModuleHandleW(nullptr), nullptr))
    throw std::runtime_error("Cannot create a control of the form");
}
