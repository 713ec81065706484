#pragma once
// What every benchmark needs: a wall-clock timer, the median of several rounds, and the bare
// Firebird client attach that the reference loops start from.
#include <firebird/Interface.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

inline double seconds(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Attaches as SYSDBA with the test password, through the client's OO API and nothing else.
inline Firebird::IAttachment* attachBare(Firebird::IMaster* master,
                                         Firebird::ThrowStatusWrapper& st,
                                         const std::string& location) {
    using namespace Firebird;
    IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&st, isc_dpb_password, "masterkey");
    IProvider* prov = master->getDispatcher();
    IAttachment* att =
        prov->attachDatabase(&st, location.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    prov->release();
    return att;
}
