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

// --words N, --separator S and --capitalize: passphrases instead of characters.
std::vector<TOptionSyntax> PassphraseOptions();
// One passphrase as --words, --separator and --capitalize ask; a usage error when they are
// mixed with the character options.
QString PassphraseFromOptions(const TArgs &Args);
