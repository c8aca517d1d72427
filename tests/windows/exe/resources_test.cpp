// The exe as Windows reads it before it runs: its manifest (Windows' own parser, through an
// activation context, finds per-monitor DPI awareness v2 and the console policy), its version
// and its icon at the sizes Explorer and the taskbar ask for. The exe is SKETCH_EXE.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Wine shows the Unix file system as drive Z:.
std::wstring exePath() {
    // Unset and empty are treated alike: the path comes back empty and SetUp stops the test with a
    // message.
    const char* unix = std::getenv("SKETCH_EXE");
    if (!unix || !*unix) return {};
    std::wstring path = L"Z:";
    // For example /tmp/a.exe becomes Z:\tmp\a.exe. The cast to unsigned char keeps a byte such as
    // 0xe9 at 0x00e9; a signed char would be extended to 0xffe9 or its like.
    for (const char* c = unix; *c; ++c) path += *c == '/' ? L'\\' : wchar_t(static_cast<unsigned char>(*c));
    return path;
}

// Maps the exe for its resources without running it. Tests use path for the calls that open the
// file by name and module for those that look a resource up.
class SketchExe : public ::testing::Test {
protected:
    void SetUp() override {
        path = exePath();
        ASSERT_FALSE(path.empty()) << "SKETCH_EXE names the exe";
        module =
            LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_TRUE(module) << "error " << GetLastError();
    }
    void TearDown() override {
        // TearDown also runs after an assertion in SetUp has failed, when there may be no module
        // to free.
        if (module) FreeLibrary(module);
    }
    std::wstring path;
    HMODULE module = nullptr;
};

// Reads one setting from the parsed manifest. A failure comes back as text with the error number,
// so the comparison in the test prints the cause.
std::wstring setting(HANDLE context, const wchar_t* name) {
    wchar_t value[256] = L"";
    SIZE_T written = 0;
    const wchar_t* ns2016 = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
    const wchar_t* ns2005 = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
    // A setting is found only under the namespace it was declared in, and dpiAware belongs to the
    // older one. Making a wstring of the name compares the text and not the pointers.
    const wchar_t* ns = std::wstring(name) == L"dpiAware" ? ns2005 : ns2016;
    // The size passed is in characters, not bytes.
    if (!QueryActCtxSettingsW(0, context, ns, name, value, 256, &written))
        return L"(none: error " + std::to_wstring(GetLastError()) + L")";
    return value;
}

TEST_F(SketchExe, ItsManifestMakesItPerMonitorDpiAwareAndAsksForNoConsoleOfItsOwn) {
    ACTCTXW request{};
    request.cbSize = sizeof request;
    // Without this flag lpResourceName is ignored.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    // CreateActCtxW reports failure with INVALID_HANDLE_VALUE, so a test against null would miss
    // it.
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "the manifest does not parse: error " << GetLastError();
    // The value is a list in order of preference: a Windows that does not know PerMonitorV2 takes
    // PerMonitor.
    EXPECT_EQ(setting(context, L"dpiAwareness"), L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(setting(context, L"dpiAware"), L"true/pm");
    ReleaseActCtx(context);

    // Wine's parser knows settings by the namespaces it knows; the console policy's is newer.
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_TRUE(found);
    const char* text = static_cast<const char*>(LockResource(LoadResource(module, found)));
    // A resource is not null-terminated, so its length has to come from SizeofResource.
    const std::string manifest(text, SizeofResource(module, found));
    // The search is for exact text: other spacing or quotes in the manifest would fail it even
    // where the XML means the same.
    EXPECT_NE(manifest.find(
                  "<consoleAllocationPolicy xmlns=\"http://schemas.microsoft.com/SMI/2024/WindowsSettings\">"
                  "detached</consoleAllocationPolicy>"),
              std::string::npos);
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
}

// Looks a string up under one fixed language and code page block, for example
// \StringFileInfo\040904b0\ProductName. A string that is missing, or filed under another block,
// comes back empty.
std::wstring versionString(const std::vector<char>& info, const wchar_t* name) {
    void* value = nullptr;
    UINT size = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    if (!VerQueryValueW(info.data(), key.c_str(), &value, &size) || !size) return L"";
    // The value points into info; the returned wstring is a copy.
    return static_cast<const wchar_t*>(value);
}

TEST_F(SketchExe, ItsVersionNamesTheProgram) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // The root block yields a pointer into info, so info must outlive fixed.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    // The high word is the major version and the low word the minor: MAKELONG(0, 1) is 0x00010000.
    // The third part of 1.0.0 is checked only in the FileVersion string below.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1u)) << "1.0";
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_APP));
    EXPECT_EQ(versionString(info, L"FileDescription"), L"Circles");
    EXPECT_EQ(versionString(info, L"ProductName"), L"Circles");
    EXPECT_EQ(versionString(info, L"FileVersion"), L"1.0.0");
    EXPECT_EQ(versionString(info, L"OriginalFilename"), L"sketch.exe");
}

// The icon's pixels at a size, BGRA, top row first.
std::vector<uint32_t> iconPixels(HICON icon, int size) {
    ICONINFO parts{};
    std::vector<uint32_t> pixels(size_t(size) * size);
    if (!GetIconInfo(icon, &parts)) return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    // A negative height asks for the top row first; a positive one would turn the picture upside
    // down.
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, parts.hbmColor, 0, size, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // GetIconInfo hands over copies of both bitmaps, which the caller must delete.
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    // A partial read gives an empty vector, which the caller's check of the size catches.
    return rows == size ? pixels : std::vector<uint32_t>{};
}

TEST_F(SketchExe, ItsIconIsTheSketchAtEverySizeAskedFor) {
    for (int size : {16, 24, 32, 48, 256}) {
        HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
        ASSERT_TRUE(icon) << size << " pixels: error " << GetLastError();
        const std::vector<uint32_t> p = iconPixels(icon, size);
        // The icon was loaded without LR_SHARED, so it is the test's to destroy; the pixels have
        // been copied by now.
        DestroyIcon(icon);
        ASSERT_EQ(p.size(), size_t(size) * size) << size << " pixels";
        // Rounded corners let the desktop show through; the big circle's white core is at
        // (0.40, 0.60) of the icon, the black of the sketch beside it at (0.05, 0.30).
        const auto at = [&](double x, double y) { return p[size_t(y * size) * size + size_t(x * size)]; };
        EXPECT_EQ(at(0, 0) >> 24, 0u) << size << " pixels: the corner";
        // Fractions are cut to whole pixels: at size 16 this is column 6, row 9, so index 150. The
        // top byte is alpha, the lowest blue.
        EXPECT_EQ(at(0.40, 0.60) >> 24, 255u) << size << " pixels: the core";
        EXPECT_GT(at(0.40, 0.60) & 0xff, 200u) << size << " pixels: the core";
        EXPECT_EQ(at(0.05, 0.30), 0xff000000u) << size << " pixels: the black";
    }
}

}  // namespace
