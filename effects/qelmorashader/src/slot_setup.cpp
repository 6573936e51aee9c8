#include "slot_setup.h"

#include <afxwin.h>

#include <cstdio>
#include <vector>

#include "adapter_state.h"
#include "data_pack.h"
#include "kit_library.h"
#include "prop_file.h"

namespace QelmoraExampleSpace {

namespace {

const char kFirstProp[] = "qelmora.enqel";

void FixPropFolder(AdapterState& state) {
    if (state.propFolderFixed) return;
    char cwd[MAX_PATH * 2] = {};
    const DWORD n = ::GetCurrentDirectoryA(sizeof cwd, cwd);
    state.propFolder = std::string(cwd, n < sizeof cwd ? n : 0) + "\\..\\media\\packs\\QelShaderEff\\";
    state.propFolderFixed = true;
}

// Sets the kit up with packages 1 to 3; false (with the user told) when the kit
// cannot be loaded, bound or set up.
bool SetUpKit(QelShader& slot, const DataPack& pack) {
    KitLibrary& kit = Kit();
    if (!kit.Bind() || kit.Functions().fuSetup(pack.Package(1), pack.PackageSize(1)) == 0) {
        AfxMessageBox(L"QelLib_Init加载失败!");
        return false;
    }
    const KitFunctions& fu = kit.Functions();
    fu.fuLoadAnimModel(pack.Package(2), pack.PackageSize(2));
    slot.companionItem = fu.fuCreateItemFromPackage(pack.Package(3), pack.PackageSize(3));
    fu.fuSetExpressionCalibration(1);
    State().kitReady = true;
    return true;
}

void CreateBeautyItem(QelShader& slot, const DataPack& pack) {
    const KitFunctions& fu = Kit().Functions();
    const int item = fu.fuCreateItemFromPackage(pack.Package(4), pack.PackageSize(4));
    slot.beautyItem = item;
    fu.fuItemSetParams(item, "filter_name", kFilterNames[slot.filterIndex]);
    fu.fuItemSetParamd(item, "is_opengl_es", 0);
    for (int i = 0; i < kBeautyValueCount; ++i) fu.fuItemSetParamd(item, kBeautyValues[i].name, slot.beauty[i]);
    fu.fuItemSetParamd(item, "face_shape", slot.faceShape);
    fu.fuItemSetParamd(item, "filter_level", 1);
    fu.fuItemSetParamd(item, "facewarp_version", 1);
    fu.fuItemSetParamd(item, "skin_detect", 1);
}

}  // namespace

void InitSlot(QelShader& slot, int width, int height) {
    AdapterState& state = State();
    FixPropFolder(state);
    slot.width = width;
    slot.height = height;
    DataPack pack;
    if (!pack.Read()) {
        AfxMessageBox(L"Qel3DShaderData加载失败!");
        return;
    }
    if (state.kitReady) {
        // A later Init resets the kit's device state instead of setting it up.
        Kit().Functions().fuOnDeviceLost();
        state.kitReady = false;
    } else if (!SetUpKit(slot, pack)) {
        return;
    }
    slot.attachedToKit = true;
    CreateBeautyItem(slot, pack);
    slot.extraItem = Kit().Functions().fuCreateItemFromPackage(pack.Package(5), pack.PackageSize(5));
    SelectProp(slot, kFirstProp);
    Kit().Functions().fuSetDefaultOrientation(0);
}

void SelectProp(QelShader& slot, const std::string& name) {
    if (slot.propVisible == 0) return;
    if (slot.propCache.count(name) != 0) {
        slot.currentProp = name;
        return;
    }
    std::vector<unsigned char> package;
    // A file that is no prop (a stray picture in the props folder, a damaged
    // download) is refused like a prop the kit refuses: the previous prop stays
    // and the studio goes on.
    const bool read = ReadPropPackage(PropPath(State().propFolder, name), package);
    const int item = read && slot.attachedToKit
        ? Kit().Functions().fuCreateItemFromPackage(package.data(), static_cast<int>(package.size()))
        : 0;
    if (item == 0) {
        std::puts("load prop data failed.");
        std::fflush(stdout);
        return;
    }
    std::puts("load prop data.");
    std::fflush(stdout);
    slot.propCache[name] = item;
    slot.currentProp = name;
}

void SetFaceShape(QelShader& slot, int shape) {
    slot.faceShape = shape;
    if (slot.attachedToKit) Kit().Functions().fuItemSetParamd(slot.beautyItem, "face_shape", shape);
}

}  // namespace QelmoraExampleSpace
