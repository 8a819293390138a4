/*
 * Builds a TDirectoryModel from the generated directory, with one AddGroup per group and its
 * records added under the returned index. Seed 1 in UTF-8 gives the same records as the default
 * Windows-1251 document, since the encoding changes no random draw.
 */
#pragma once
// A generated directory (bench_documents.h) in the model the program uses.
#include "bench_documents.h"
#include "directory/directory_model.h"
#include <memory>

inline std::unique_ptr<TDirectoryModel> MakeBenchModel(int Records) {
    const auto Text = [](const std::string &Utf8) {
        return QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size()));
    };
    auto Model = std::make_unique<TDirectoryModel>();
    for (const TBenchGroup &Group : MakeBenchDirectory(Records, 1, TBenchEncoding::Utf8)) {
        const QModelIndex At = Model->AddGroup({}, Text(Group.Name));
        for (const TBenchRecord &R : Group.Records) {
            auto Record = std::make_unique<TPasswordRecord>();
            Record->Title = Text(R.Title);
            Record->Link = Text(R.Link);
            Record->Login = Text(R.Login);
            Record->Password = Text(R.Password);
            Record->Comment = Text(R.Comment);
            Model->AddRecord(At, std::move(Record));
        }
    }
    return Model;
}
