#pragma once

// Libraries the program opens itself on first use instead of linking them, so that it starts without them
// and without what they pull in. Each is opened by the file name its build found
// (kvx_runtime_library in cmake/RuntimeLibrary.cmake), and its functions are looked up once into a table
// of typed pointers: `decltype(&::function)` members of a struct derived from RuntimeLibrary.

#include <QString>

#include <initializer_list>

namespace os {

// What every table of a library's functions holds beside its pointers: no pointer may be called unless
// `loaded` is true.
struct RuntimeLibrary {
    bool loaded = false;
    QString error; // why the library could not be loaded, for the user
};

// One function to look up: its name and the pointer that receives its address.
class LibraryFunction {
public:
    template <class F>
    LibraryFunction(const char* name, F& pointer) : m_name(name), m_pointer(&pointer), m_assign(&assign<F>) {}

    const char* name() const { return m_name; }
    void set(void* address) const { m_assign(m_pointer, address); }

private:
    template <class F> static void assign(void* pointer, void* address) {
        *static_cast<F*>(pointer) = reinterpret_cast<F>(address);
    }

    const char* m_name;
    void* m_pointer;
    void (*m_assign)(void*, void*);
};

// Opens the library by its file name (it stays open until the program ends) and looks up every function.
// Sets `loaded` when all are there and returns it; otherwise `error` is "无法加载<kind> <file>：<reason>"
// or "<kind> <file> 缺少函数". A table that takes two libraries opens them one after the other.
bool OpenRuntimeLibrary(RuntimeLibrary& library, const char* file, const QString& kind,
                        std::initializer_list<LibraryFunction> functions);

} // namespace os
