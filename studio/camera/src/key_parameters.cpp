/*
 * Describes each keying slider by its ids, label, range and setting, looked up by row or by slider
 * id.
 */
#include "camera/key_parameters.h"

namespace {

const KeyParameterRow kRows[kKeyRowCount] = {
    {5020, 5027, L"高值   :", -300, 300, &setting::kMaxValue},
    {5021, 5028, L"低值   :", 0, 20, &setting::kMinValue},
    {5022, 5029, L"强度   :", 0, 300, &setting::kBridgeValue},
    {5023, 5030, L"左切边 :", 0, 540, &setting::kCutLeft},
    {5024, 5031, L"右切边 :", 0, 540, &setting::kCutRight},
    {5025, 5032, L"上切边 :", 0, 960, &setting::kCutTop},
    {5026, 5034, L"下切边 :", 0, 960, &setting::kCutBottom},
};

}  // namespace

// Rows 5 and 6, top and bottom, come before 3 and 4, left and right.
const int kSetKeyParaOrder[kKeyRowCount] = {0, 1, 2, 5, 6, 3, 4};

// Unchecked: row must be below kKeyRowCount, and KeyRowOfSlider can give -1.
const KeyParameterRow& KeyRow(int row) { return kRows[row]; }

int KeyRowOfSlider(UINT sliderId) {
    for (int row = 0; row < kKeyRowCount; ++row) {
        if (kRows[row].sliderId == sliderId) return row;
    }
    return -1;
}
