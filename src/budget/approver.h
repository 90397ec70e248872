#pragma once
// The approval list of due occurrences ("Approve Scheduled Transactions"): the GUI shows a
// dialog, the CLI approves what it is told to, tests script the answer.

#include "model/transaction.h"

#include <optional>
#include <vector>

namespace quillory {

class IApprover {
public:
    virtual ~IApprover() = default;
    // Shows the offered occurrences, all checked. On "Proceed" returns the checked ones in list
    // order, as the user left them (an edited date or amount included); nothing on "Cancel".
    virtual std::optional<std::vector<Transaction>> approve(std::vector<Transaction> offered) = 0;
};

// "Proceed" with every item checked.
class ApproveAll final : public IApprover {
public:
    std::optional<std::vector<Transaction>> approve(std::vector<Transaction> offered) override {
        return offered;
    }
};

} // namespace quillory
