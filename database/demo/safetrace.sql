-- Demo: company 1's settings of the traceability send (the library of ZORVA_SAFETRACE_LIB;
-- scripts/demo points it at the stand-in built with the tests, which accepts everything,
-- and switches the send on), failures notified to the quality team. Load 501's re-delivered order is of the
-- enabled customer (demo/cargas.sql), so a send of the load's NF-e sends that order.
UPDATE zorva_ven.parametros
   SET url_safe_trace = 'https://rastreio.exemplo/api',
       usuario_safe_trace = 'serraazul', senha_safe_trace = 'd3m0-rastreio',
       destinatario_safe_trace = 'qualidade@serraazul.com.br'
 WHERE codigo_empresa = 1;
UPDATE zorva_fis.empresa SET sif = '1234' WHERE codigo_empresa = 1 AND sif IS NULL;
