#pragma once
// The commands of keyfold-cli. Each reads its parsed arguments, prints its result and returns
// the exit status; refusals are thrown as TCliError.
#include "cli/cli_args.h"

const std::vector<TCommandSyntax> &CliCommands();

int RunCreate(const TArgs &Args);
int RunLs(const TArgs &Args);
int RunShow(const TArgs &Args);
int RunSearch(const TArgs &Args);
int RunAdd(const TArgs &Args);
int RunEdit(const TArgs &Args);
int RunRm(const TArgs &Args);
int RunMkdir(const TArgs &Args);
int RunRmdir(const TArgs &Args);
int RunMv(const TArgs &Args);
int RunPasswd(const TArgs &Args);
int RunInfo(const TArgs &Args);
int RunGenerate(const TArgs &Args);
int RunCheck(const TArgs &Args);
int RunExport(const TArgs &Args);
int RunImport(const TArgs &Args);
