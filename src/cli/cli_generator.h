#pragma once
// The password generator's options on the command line, shared by `generate`, `add -g` and
// `edit -g`: the length and the character classes (letters and digits when none is named).
#include "cli/cli_args.h"

std::vector<TOptionSyntax> GeneratorOptions();
bool HasGeneratorOption(const TArgs &Args);
// Refuses a length outside 1 to the generator's maximum (a usage error).
void CheckGeneratorOptions(const TArgs &Args);
// One password drawn as the options of Args ask.
QString GenerateFromOptions(const TArgs &Args);
