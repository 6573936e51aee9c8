#!/usr/bin/env python3
"""Checks the kit's DLL as an older processor meets it: the exported functions,
the processor check and everything that runs when the DLL loads hold no VEX or
EVEX encoded instruction (AVX and later), and every exported function that
reaches the kit calls the processor check before anything else.

usage: entry_instructions.py <objdump> <kit dll>
"""
import re
import subprocess
import sys

EXPORTS = [
    "fuSetup", "fuLoadAnimModel", "fuCreateItemFromPackage", "fuSetExpressionCalibration", "fuItemSetParamd",
    "fuItemSetParams", "fuSetDefaultOrientation", "fuSetMaxFaces", "fuRenderItemsEx2", "fuGetFaceInfo",
    "fuDestroyAllItems", "fuOnDeviceLost", "fuOnCameraChange", "fuIsTracking",
]
# The two that never reach the kit.
KIT_FREE = {"fuSetExpressionCalibration", "fuSetDefaultOrientation"}
CHECK = "_ZN7facekit14ProcessorReadyEv"
# What runs when the DLL loads: the C++ static initialisers of every object.
LOAD_TIME = re.compile(r"^_GLOBAL__sub_I_")


def functions(objdump, dll):
    text = subprocess.run([objdump, "-d", "-w", "--no-show-raw-insn", dll], check=True, capture_output=True,
                          text=True).stdout
    funcs, name = {}, None
    for line in text.splitlines():
        head = re.match(r"^[0-9a-f]+ <(.+)>:$", line)
        if head:
            name = head.group(1)
            funcs[name] = []
            continue
        insn = re.match(r"^\s+[0-9a-f]+:\s+(\S+)\s*(.*)$", line)
        if insn and name is not None:
            funcs[name].append((insn.group(1), insn.group(2)))
    return funcs


def is_vex(mnemonic):
    # Every VEX or EVEX encoded instruction has a mnemonic starting with "v"
    # (vmovdqu, vzeroupper, vfmadd...); the legacy ones that do are verr and verw.
    return mnemonic.startswith("v") and mnemonic not in ("verr", "verw")


def main():
    objdump, dll = sys.argv[1], sys.argv[2]
    funcs = functions(objdump, dll)
    faults = []
    checked = [n for n in EXPORTS + [CHECK]] + sorted(n for n in funcs if LOAD_TIME.match(n))
    for name in checked:
        if name not in funcs:
            faults.append(f"{name}: not found in the disassembly")
            continue
        vex = [f"{m} {a}" for m, a in funcs[name] if is_vex(m)]
        if vex:
            faults.append(f"{name}: VEX-encoded instructions: {vex[:5]}")
    for name in EXPORTS:
        if name in KIT_FREE or name not in funcs:
            continue
        calls = [a for m, a in funcs[name] if m.startswith("call") or m.startswith("jmp")]
        targets = [re.search(r"<([^>+]+)", a) for a in calls]
        first = next((t.group(1) for t in targets if t), None)
        if first != CHECK:
            faults.append(f"{name}: first call goes to {first}, not to the processor check")
    print(f"checked {len(checked)} functions of {dll}")
    for f in faults:
        print("FAULT", f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
