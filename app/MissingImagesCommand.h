#pragma once
// "F8: Faltantes": lists the articles whose own picture column is empty into the record set it
// is given (CRepcliente) and hands back how many there are. Showing the list, or the message
// when it is empty, is the caller's part.
class TClientDataSet;

class MissingImagesCommand {
  public:
    static constexpr const char* commandText =
        "select arti_cod, arti_des from articulo where arti_foto is null order by arti_cod";

    MissingImagesCommand() = default;
    virtual ~MissingImagesCommand() = default;
    MissingImagesCommand(const MissingImagesCommand&) = delete;
    MissingImagesCommand& operator=(const MissingImagesCommand&) = delete;

    // Closes the record set, sets its command text and opens it; the record count.
    virtual int run(TClientDataSet& list);
};
